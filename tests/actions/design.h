#pragma once

// The main window as designed: the twenty controls, typed once for the window tests of every
// platform, each of which reads the controls back from its toolkit and compares them with
// these rows (the page's test reads them as JSON, made by design_json.cpp). Kept apart from
// ui/Unit1_definition.cpp, so that a fault in the definition shows.

#include <array>
#include <string_view>

namespace actions {

enum class TDesignedClass { Label, StaticText, Edit, Button };

struct TDesignedControl {
    std::string_view Name;
    TDesignedClass Class;
    int Left;  ///< logical pixels (96 per inch) in the form's client area
    int Top;
    int Width;
    int Height;
    std::string_view Text;
    int FontHeight;  ///< negative: the character height in logical pixels
    bool Bold;
    bool AutoSize;
    int TabOrder;  ///< -1 for a control that never takes the focus

    /// Entries and buttons; a static text, though in the tab order, is none.
    constexpr bool TabStop() const {
        return Class == TDesignedClass::Edit || Class == TDesignedClass::Button;
    }
    /// The form library's class name: "TLabel", "TStaticText", "TEdit", "TButton".
    constexpr std::string_view ClassName() const {
        switch (Class) {
            case TDesignedClass::Label:
                return "TLabel";
            case TDesignedClass::StaticText:
                return "TStaticText";
            case TDesignedClass::Edit:
                return "TEdit";
            case TDesignedClass::Button:
                break;
        }
        return "TButton";
    }
};

inline constexpr int kDesignedControlCount = 20;

namespace design {
using enum TDesignedClass;
// The form's own font, which the buttons keep, and the controls' larger one.
inline constexpr int kFormFont = -11;
inline constexpr int kTextFont = -13;
}  // namespace design

/// In the order of creation.
// clang-format off
inline constexpr std::array<TDesignedControl, kDesignedControlCount> kDesignedControls{{
    {"Label1", design::Label, 249, 100, 90, 20, "", design::kTextFont, false, false, -1},
    {"Label2", design::Label, 40, 60, 55, 20, "", design::kTextFont, false, false, -1},
    {"Label3", design::Label, 130, 60, 55, 20, "", design::kTextFont, false, false, -1},
    {"Label4", design::Label, 220, 60, 55, 20, "", design::kTextFont, false, false, -1},
    {"Label5", design::Label, 310, 60, 55, 20, "", design::kTextFont, false, false, -1},
    {"Label6", design::Label, 400, 60, 55, 20, "", design::kTextFont, false, false, -1},
    {"StaticText1", design::StaticText, 20, 21, 12, 20, "C", design::kTextFont, true, true, 0},
    {"StaticText2", design::StaticText, 110, 21, 13, 20, "H", design::kTextFont, true, true, 1},
    {"StaticText3", design::StaticText, 200, 21, 13, 20, "O", design::kTextFont, true, true, 2},
    {"StaticText4", design::StaticText, 290, 21, 12, 20, "N", design::kTextFont, true, true, 3},
    {"StaticText5", design::StaticText, 380, 21, 12, 20, "S", design::kTextFont, true, true, 4},
    {"Edit1", design::Edit, 40, 20, 50, 20, "0", design::kTextFont, false, false, 5},
    {"Button1", design::Button, 380, 140, 75, 25, "Выход", design::kFormFont, false, false, 6},
    {"Edit2", design::Edit, 130, 20, 50, 20, "0", design::kTextFont, false, false, 7},
    {"Edit3", design::Edit, 220, 20, 50, 20, "0", design::kTextFont, false, false, 8},
    {"Edit4", design::Edit, 310, 20, 50, 20, "0", design::kTextFont, false, false, 9},
    {"Edit5", design::Edit, 400, 20, 50, 20, "0", design::kTextFont, false, false, 10},
    {"Button2", design::Button, 40, 140, 75, 25, "Расчёт", design::kFormFont, false, false, 11},
    {"StaticText6", design::StaticText, 139, 100, 110, 20, "Молярная масса соединения",
     design::kTextFont, false, false, 12},
    {"Button3", design::Button, 210, 140, 75, 25, "Сброс", design::kFormFont, false, false, 13},
}};
// clang-format on

}  // namespace actions

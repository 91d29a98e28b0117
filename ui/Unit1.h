#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/forms.h"

/// The calculator's one window: five element columns (letter, entry, mass fraction), the
/// molar-mass line and the three buttons.
class TForm1 : public platform::TForm {
public:
    TForm1();

    platform::TStaticText* StaticText1 = nullptr;
    platform::TStaticText* StaticText2 = nullptr;
    platform::TStaticText* StaticText3 = nullptr;
    platform::TStaticText* StaticText4 = nullptr;
    platform::TStaticText* StaticText5 = nullptr;
    platform::TEdit* Edit1 = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TEdit* Edit2 = nullptr;
    platform::TEdit* Edit3 = nullptr;
    platform::TEdit* Edit4 = nullptr;
    platform::TEdit* Edit5 = nullptr;
    platform::TLabel* Label1 = nullptr;
    platform::TButton* Button2 = nullptr;
    platform::TStaticText* StaticText6 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TLabel* Label4 = nullptr;
    platform::TLabel* Label5 = nullptr;
    platform::TLabel* Label6 = nullptr;
    platform::TButton* Button3 = nullptr;

    /// Exit: closes the window, which ends the program.
    void Button1Click(platform::TObject* Sender);
    /// Calculate: the molar mass and the mass fractions of the five counts.
    void Button2Click(platform::TObject* Sender);
    /// Reset: every entry "0", every control visible, every result blank.
    void Button3Click(platform::TObject* Sender);
    /// Copy the results: the shown results on the clipboard, one tab-separated line for the
    /// molar mass and one per shown element; nothing when none are shown.
    void CopyResultsClick(platform::TObject* Sender);

    /// The form's context menu, outside the entries; Ctrl+C there too.
    platform::TPopupMenu PopupMenu1;

    /// The shown results as CopyResultsClick puts them on the clipboard; empty when none.
    std::string ResultsText() const;

private:
    void DescribeControls();
    void ShowElementHints();
    void AnnounceResults();
};

extern TForm1* Form1;

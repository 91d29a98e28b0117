#include "ui/Unit1.h"

#include <algorithm>
#include <array>
#include <string>

#include "calc/composition.h"
#include "calc/number_text.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/regional.h"
#include "ui/Unit1_definition.h"

using platform::TEdit;
using platform::TLabel;
using platform::TObject;
using platform::TStaticText;

TForm1* Form1 = nullptr;

namespace {

/// The controls of one element, in the order of the element table.
struct TElementColumn {
    TEdit* TForm1::*Entry;
    TStaticText* TForm1::*Letter;
    TLabel* TForm1::*Fraction;
};

constexpr std::array<TElementColumn, calc::ElementCount> kColumns{{
    {&TForm1::Edit1, &TForm1::StaticText1, &TForm1::Label2},
    {&TForm1::Edit2, &TForm1::StaticText2, &TForm1::Label3},
    {&TForm1::Edit3, &TForm1::StaticText3, &TForm1::Label4},
    {&TForm1::Edit4, &TForm1::StaticText4, &TForm1::Label5},
    {&TForm1::Edit5, &TForm1::StaticText5, &TForm1::Label6},
}};

// Compared as text: "00", "0,0" or " 0" are counts, not an empty entry.
constexpr std::string_view kZeroText = "0";
constexpr std::string_view kBlankCaption = " ";

// A caption that shows a result: a shown label with more than the blank caption.
bool ShowsResult(const TLabel& label) {
    const std::string caption = label.Caption();
    return label.Visible() && caption.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

TForm1::TForm1() : TForm(Form1Props) {
    CreateControls<TForm1>(Form1Controls);
    PopupMenu1.Items.push_back(
        {"Копировать результаты",
         platform::TKeyPress{platform::TKey::C, platform::TShiftState::Control},
         [this](TObject* sender) { CopyResultsClick(sender); }});
    PopupMenu = &PopupMenu1;
    DescribeControls();
    ShowElementHints();
    OnRegionalSettingsChange = [this](TObject*) { ShowElementHints(); };
}

// Names and descriptions for assistive technology: an entry is named by its letter, and
// every number says which element it belongs to.
void TForm1::DescribeControls() {
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const std::string element(calc::ElementTable[i].Name);
        (this->*kColumns[i].Letter)->SetFocusControl(*(this->*kColumns[i].Entry));
        (this->*kColumns[i].Entry)->SetAccessibleDescription(element + ": число атомов");
        (this->*kColumns[i].Fraction)->SetAccessibleDescription(element + ": массовая доля");
    }
    Label1->SetAccessibleDescription(StaticText6->Caption());
    StaticText6->SetHint(StaticText6->Caption());
}

// Each letter tells the element and the atomic mass the results use, which is why they
// differ a little from tables with finer masses.
void TForm1::ShowElementHints() {
    const std::string separator = platform::DecimalSeparator();
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        const calc::TElement& element = calc::ElementTable[i];
        (this->*kColumns[i].Letter)
            ->SetHint(std::string(element.Name) + ", " +
                      calc::FormatFixed(element.AtomicMass, 4, 2, separator));
    }
}

void TForm1::Button1Click(TObject*) { Close(); }

// Every failure and the notice come before the first change, so a refused calculation
// leaves the window as it was.
void TForm1::Button2Click(TObject*) {
    const std::string separator = platform::DecimalSeparator();
    std::array<std::string, calc::ElementCount> texts;
    std::array<double, calc::ElementCount> counts{};
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        texts[i] = (this->*kColumns[i].Entry)->Text();
        counts[i] = calc::ParseCount(texts[i], separator);
    }
    if (std::all_of(texts.begin(), texts.end(),
                    [](const std::string& text) { return text == kZeroText; })) {
        platform::ShowNotice("Введите значения");
        return;
    }
    const calc::TComposition composition = calc::CalcComposition(counts);

    Label1->SetCaption(calc::FormatFixed(composition.MolarMass, 7, 0, separator) + " гр/моль");
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        (this->*kColumns[i].Fraction)
            ->SetCaption(calc::FormatFixed(composition.Fractions[i], 4, 2, separator) + " %");
    }
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        if (texts[i] == kZeroText) {
            (this->*kColumns[i].Entry)->SetVisible(false);
            (this->*kColumns[i].Letter)->SetVisible(false);
            (this->*kColumns[i].Fraction)->SetVisible(false);
        }
    }
    AnnounceResults();
}

// The results change while the focus stays on the button, so a screen reader would say
// nothing of them: they are said once, as the window shows them, the hidden columns left out.
void TForm1::AnnounceResults() {
    std::string results = StaticText6->Caption() + " " + Label1->Caption();
    for (const TElementColumn& column : kColumns) {
        if ((this->*column.Fraction)->Visible()) {
            results += ", " + (this->*column.Letter)->Caption() + " " +
                       (this->*column.Fraction)->Caption();
        }
    }
    Announce(results);
}

std::string TForm1::ResultsText() const {
    if (!ShowsResult(*Label1)) {
        return {};
    }
    std::string text = StaticText6->Caption();
    text.append("\t").append(Label1->Caption());
    for (const TElementColumn& column : kColumns) {
        const TLabel& fraction = *(this->*column.Fraction);
        if (ShowsResult(fraction)) {
            text.append("\n").append((this->*column.Letter)->Caption());
            text.append("\t").append(fraction.Caption());
        }
    }
    return text;
}

void TForm1::CopyResultsClick(TObject*) {
    const std::string text = ResultsText();
    if (!text.empty()) {
        platform::Clipboard()->SetAsText(text);
    }
}

// One kind of change at a time over every column, in this order: the entries' texts; the
// entries, the letters and Label1 to Label6 shown; the captions. Each change is seen (an
// event for assistive technology, a repaint) in that order, so the loops stay apart rather
// than merge into one per column.
void TForm1::Button3Click(TObject*) {
    for (const TElementColumn& column : kColumns) {
        (this->*column.Entry)->SetText(kZeroText);
    }
    for (const TElementColumn& column : kColumns) {
        (this->*column.Entry)->SetVisible(true);
    }
    for (const TElementColumn& column : kColumns) {
        (this->*column.Letter)->SetVisible(true);
    }
    Label1->SetVisible(true);
    for (const TElementColumn& column : kColumns) {
        (this->*column.Fraction)->SetVisible(true);
    }
    Label1->SetCaption(kBlankCaption);
    for (const TElementColumn& column : kColumns) {
        (this->*column.Fraction)->SetCaption(kBlankCaption);
    }
}

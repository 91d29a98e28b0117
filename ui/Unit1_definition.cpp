/*
 * Holds the window's layout as constant data. The TForm1 constructor hands Form1Props to its base
 * class, then passes Form1Controls to CreateControls, and only afterwards uses the control
 * pointers, so each row must name the right member. The five columns stand 90 apart, with entries
 * at 40, 130, 220, 310 and 400, each letter 20 to the left and each fraction 40 below. The
 * starting texts matter to the logic too: Button2Click treats an entry reading exactly "0" as
 * empty, and the captions of the letters and StaticText6 go into the announced and copied results.
 */
#include "ui/Unit1_definition.h"

namespace {

using platform::TFont;

// Given to the form itself; the buttons are the only controls whose rows name no font.
constexpr TFont kFormFont{"Tahoma", -11};
// A larger size here must still fit the 20-high rows and StaticText6, whose width of 110 ends at
// 249, exactly where Label1 begins.
constexpr TFont kTextFont{"Tahoma", -13};
constexpr TFont kLetterFont{"Tahoma", -13, true};
// Limits characters, not the value: a decimal separator uses one of the four, as in "12,5".
constexpr int kEntryLength = 4;

}  // namespace

// The outer size exceeds the client size by 16 and 39, so change both pairs together. The controls
// reach 455 across and 165 down, inside the 484 by 181 client area.
const platform::TFormProps Form1Props{
    .Name = "Form1",
    .Caption = "Элементный состав",
    .Left = 457,
    .Top = 478,
    .Width = 500,
    .Height = 220,
    .ClientWidth = 484,
    .ClientHeight = 181,
    .Font = kFormFont,
};

// clang-format off
const std::array<platform::TControlDef<TForm1>, Form1ControlCount> Form1Controls{{
    {&TForm1::Label1, {.Name = "Label1", .Bounds = {249, 100, 90, 20}, .Font = kTextFont}},
    {&TForm1::Label2, {.Name = "Label2", .Bounds = {40, 60, 55, 20}, .Font = kTextFont}},
    {&TForm1::Label3, {.Name = "Label3", .Bounds = {130, 60, 55, 20}, .Font = kTextFont}},
    {&TForm1::Label4, {.Name = "Label4", .Bounds = {220, 60, 55, 20}, .Font = kTextFont}},
    {&TForm1::Label5, {.Name = "Label5", .Bounds = {310, 60, 55, 20}, .Font = kTextFont}},
    {&TForm1::Label6, {.Name = "Label6", .Bounds = {400, 60, 55, 20}, .Font = kTextFont}},
    {&TForm1::StaticText1, {.Name = "StaticText1", .Bounds = {20, 21, 12, 20}, .Text = "C",
                            .Font = kLetterFont, .AutoSize = true, .TabOrder = 0}},
    {&TForm1::StaticText2, {.Name = "StaticText2", .Bounds = {110, 21, 13, 20}, .Text = "H",
                            .Font = kLetterFont, .AutoSize = true, .TabOrder = 1}},
    {&TForm1::StaticText3, {.Name = "StaticText3", .Bounds = {200, 21, 13, 20}, .Text = "O",
                            .Font = kLetterFont, .AutoSize = true, .TabOrder = 2}},
    {&TForm1::StaticText4, {.Name = "StaticText4", .Bounds = {290, 21, 12, 20}, .Text = "N",
                            .Font = kLetterFont, .AutoSize = true, .TabOrder = 3}},
    {&TForm1::StaticText5, {.Name = "StaticText5", .Bounds = {380, 21, 12, 20}, .Text = "S",
                            .Font = kLetterFont, .AutoSize = true, .TabOrder = 4}},
    {&TForm1::Edit1, {.Name = "Edit1", .Bounds = {40, 20, 50, 20}, .Text = "0", .Font = kTextFont,
                      .MaxLength = kEntryLength, .TabOrder = 5}},
    {&TForm1::Button1, {.Name = "Button1", .Bounds = {380, 140, 75, 25}, .Text = "Выход",
                        .TabOrder = 6}, &TForm1::Button1Click},
    {&TForm1::Edit2, {.Name = "Edit2", .Bounds = {130, 20, 50, 20}, .Text = "0", .Font = kTextFont,
                      .MaxLength = kEntryLength, .TabOrder = 7}},
    {&TForm1::Edit3, {.Name = "Edit3", .Bounds = {220, 20, 50, 20}, .Text = "0", .Font = kTextFont,
                      .MaxLength = kEntryLength, .TabOrder = 8}},
    {&TForm1::Edit4, {.Name = "Edit4", .Bounds = {310, 20, 50, 20}, .Text = "0", .Font = kTextFont,
                      .MaxLength = kEntryLength, .TabOrder = 9}},
    {&TForm1::Edit5, {.Name = "Edit5", .Bounds = {400, 20, 50, 20}, .Text = "0", .Font = kTextFont,
                      .MaxLength = kEntryLength, .TabOrder = 10}},
    {&TForm1::Button2, {.Name = "Button2", .Bounds = {40, 140, 75, 25}, .Text = "Расчёт",
                        .TabOrder = 11}, &TForm1::Button2Click},
    {&TForm1::StaticText6, {.Name = "StaticText6", .Bounds = {139, 100, 110, 20},
                            .Text = "Молярная масса соединения", .Font = kTextFont, .TabOrder = 12}},
    {&TForm1::Button3, {.Name = "Button3", .Bounds = {210, 140, 75, 25}, .Text = "Сброс",
                        .TabOrder = 13}, &TForm1::Button3Click},
}};
// clang-format on

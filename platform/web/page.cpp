/*
 * Carries the C++ layer's calls to the Page object in the browser and brings its answers back. The
 * EM_JS and EM_ASYNC_JS blocks hold the JavaScript side; the functions of platform::page below
 * flatten views, enums and flags into the ints and pointers those blocks take. No state is kept
 * here: forms and controls are ids that the page returns on creation and that later calls pass
 * back. Loading a font, taking an event and showing a box or a menu suspend the C++ caller until
 * the page's promise settles, while the other calls return at once. DefineKeys gives the page the
 * key and modifier numbers that NextEvent casts back.
 */
#include "platform/web/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <utility>

// Texts cross as pointer and length, so that a NUL in them crosses too; the page hands its
// texts over in memory of the C library's (Page.fromC and Page.toC in page.js).
// clang-format off
EM_JS(int, ec_create_form, (const char* name, int nameSize, const char* caption, int captionSize,
                            int width, int height, const char* font, int fontSize), {
    return Page.createForm(Page.fromC(name, nameSize), Page.fromC(caption, captionSize), width,
                           height, Page.fromC(font, fontSize));
});
EM_JS(void, ec_show_form, (int form), { Page.showForm(form); });
EM_JS(void, ec_close_form, (int form), { Page.closeForm(form); });
// Truth values cross as 1 or 0 in both directions, and the receiving side compares with 0 to get
// its own boolean back.
EM_JS(int, ec_form_shown, (int form), { return Page.formShown(form) ? 1 : 0; });
// HEAP32 is indexed by 32-bit elements, so the byte address is divided by four: address 4096 with
// a count of 3 covers elements 1024 to 1026. Array.from copies them, since the subarray is only a
// view of memory that the caller may reuse after the call.
EM_JS(void, ec_arrange_form, (int form, const int* tabOrder, int count), {
    Page.arrangeForm(form, Array.from(HEAP32.subarray(tabOrder >> 2, (tabOrder >> 2) + count)));
});
EM_JS(int, ec_create_control, (int form, int kind, const char* name, int nameSize, int left,
                               int top, int width, int height, const char* text, int textSize,
                               const char* font, int fontSize, int tabStop), {
    return Page.createControl(form, kind, Page.fromC(name, nameSize), left, top, width, height,
                              Page.fromC(text, textSize), Page.fromC(font, fontSize),
                              tabStop !== 0);
});
EM_JS(void, ec_set_visible, (int control, int visible), { Page.setVisible(control, visible !== 0); });
EM_JS(int, ec_visible, (int control), { return Page.visible(control) ? 1 : 0; });
EM_JS(void, ec_text, (int control, char** data, int* size), { Page.toC(Page.text(control), data, size); });
EM_JS(void, ec_set_text, (int control, const char* text, int size), {
    Page.setText(control, Page.fromC(text, size));
});
EM_JS(int, ec_text_width, (int control, const char* text, int size), {
    return Page.textWidth(control, Page.fromC(text, size));
});
EM_JS(int, ec_font_ready, (int control, const char* text, int size), {
    return Page.fontReady(control, Page.fromC(text, size)) ? 1 : 0;
});
// The text is copied into a JavaScript string before the await suspends, so the wait itself does
// not depend on the caller's memory.
EM_ASYNC_JS(void, ec_load_font, (int control, const char* text, int size), {
    await Page.loadFont(control, Page.fromC(text, size));
});
EM_JS(void, ec_set_width, (int control, int width), { Page.setWidth(control, width); });
EM_JS(void, ec_focus, (int control), { Page.focus(control); });
EM_JS(void, ec_set_hint, (int control, const char* hint, int size), {
    Page.setHint(control, Page.fromC(hint, size));
});
EM_JS(void, ec_set_description, (int control, const char* text, int size), {
    Page.setDescription(control, Page.fromC(text, size));
});
EM_JS(void, ec_set_labelled_by, (int control, int label), { Page.setLabelledBy(control, label); });
EM_ASYNC_JS(int, ec_next_event, (), { return await Page.nextEvent(); });
EM_ASYNC_JS(void, ec_show_box, (int error, const char* caption, int captionSize, const char* text,
                                int textSize), {
    await Page.showBox(error !== 0, Page.fromC(caption, captionSize), Page.fromC(text, textSize));
});
EM_ASYNC_JS(int, ec_show_menu, (const char* items, int size), {
    return await Page.showMenu(Page.fromC(items, size));
});
// Unlike the other texts, this one goes as a bare address and size, not through Page.fromC. The
// bytes are the caller's, so the page can count on them only until the call returns.
EM_JS(void, ec_fitted, (const char* text, int size, int from, int caret), {
    Page.fitted(text, size, from, caret);
});
EM_JS(void, ec_define_keys, (const char* names, int size, int shift, int control, int alt,
                             int meta), {
    Page.defineKeys(Page.fromC(names, size), shift, control, alt, meta);
});
EM_JS(void, ec_set_clipboard, (const char* text, int size), {
    Page.setClipboard(Page.fromC(text, size));
});
EM_JS(void, ec_decimal_separator, (char** data, int* size), {
    Page.toC(Page.decimalSeparator(), data, size);
});
EM_JS(void, ec_announce, (const char* text, int size), { Page.announce(Page.fromC(text, size)); });
EM_JS(void, ec_set_title, (const char* title, int size), { Page.setTitle(Page.fromC(title, size)); });
// clang-format on

namespace platform::page {

namespace {

// The length in bytes of UTF-8, not in characters: an accented letter may count as two.
int SizeOf(std::string_view text) { return static_cast<int>(text.size()); }

// A text the page handed over; its memory is the caller's to free.
std::string Taken(char* data, int size) {
    // Owned before the copy is made, so that the memory is freed even if building the string
    // throws. It came from the C library, so free and not delete must release it.
    const std::unique_ptr<char, decltype(&std::free)> owned(data, &std::free);
    return std::string(owned.get(), static_cast<std::size_t>(size));
}

}  // namespace

// A bold font named Arial with a Height of -13 gives: bold 13px "Arial", sans-serif. The generic
// family at the end is what the browser falls back on when it lacks the named font.
std::string CssFont(const TFont& font) {
    // The height may have either sign, but a CSS font size cannot be negative.
    const int pixels = font.Height < 0 ? -font.Height : font.Height;
    return std::string(font.Bold ? "bold " : "") + std::to_string(pixels) + "px \"" +
           std::string(font.Name) + "\", sans-serif";
}

int CreateForm(std::string_view name, std::string_view caption, int width, int height,
               const TFont& font) {
    // Held in a variable because the call below takes both its address and its size, and the
    // string must outlive that call.
    const std::string css = CssFont(font);
    return ec_create_form(name.data(), SizeOf(name), caption.data(), SizeOf(caption), width, height,
                          css.data(), SizeOf(css));
}

void ShowForm(int form) { ec_show_form(form); }
void CloseForm(int form) { ec_close_form(form); }
bool FormShown(int form) { return ec_form_shown(form) != 0; }
void ArrangeForm(int form, std::span<const int> tabOrder) {
    ec_arrange_form(form, tabOrder.data(), static_cast<int>(tabOrder.size()));
}

int CreateControl(int form, TKind kind, const TControlProps& props, const TFont& font,
                  bool tabStop) {
    const std::string css = CssFont(font);
    const TBounds& box = props.Bounds;
    // The kind crosses as its number, so the values written out in TKind are part of the agreement
    // with the page; renumbering them changes what it is asked to create.
    return ec_create_control(form, static_cast<int>(kind), props.Name.data(), SizeOf(props.Name),
                             box.Left, box.Top, box.Width, box.Height, props.Text.data(),
                             SizeOf(props.Text), css.data(), SizeOf(css), tabStop ? 1 : 0);
}

void SetVisible(int control, bool visible) { ec_set_visible(control, visible ? 1 : 0); }
bool Visible(int control) { return ec_visible(control) != 0; }

std::string Text(int control) {
    char* data = nullptr;
    int size = 0;
    // A JavaScript function returns one number at most here, so the page writes the address and
    // the size through these two pointers, and Taken then copies and frees the memory.
    ec_text(control, &data, &size);
    return Taken(data, size);
}

void SetText(int control, std::string_view text) {
    ec_set_text(control, text.data(), SizeOf(text));
}
// Waiting, with the page answering, only while the font is not there yet.
int TextWidth(int control, std::string_view text) {
    // Readiness is asked for this very text, because a browser can load a font in parts by
    // character range, so being ready for one text does not mean being ready for another.
    if (ec_font_ready(control, text.data(), SizeOf(text)) == 0) {
        ec_load_font(control, text.data(), SizeOf(text));
    }
    // Measured only after the load, or the width could be that of the fallback font. The text is
    // read again here, so the caller must keep its memory unchanged throughout the wait.
    return ec_text_width(control, text.data(), SizeOf(text));
}
void SetWidth(int control, int width) { ec_set_width(control, width); }
void Focus(int control) { ec_focus(control); }
void SetHint(int control, std::string_view hint) {
    ec_set_hint(control, hint.data(), SizeOf(hint));
}

void SetDescription(int control, std::string_view description) {
    ec_set_description(control, description.data(), SizeOf(description));
}

void SetLabelledBy(int control, int label) { ec_set_labelled_by(control, label); }

// Packed by page.js: the kind in the low four bits, the key and its modifiers in the next
// four each, the control from bit 12.
TEvent NextEvent() {
    // For example, 0x5232 is kind 2 (Key), key 3, modifiers 2 and control 5. With a 32-bit int,
    // control ids up to 524287 fit before the sign bit is reached.
    const int event = ec_next_event();
    return {static_cast<TEventKind>(event & 0xF),
            event >> 12,
            {static_cast<TKey>((event >> 4) & 0xF), static_cast<TShiftState>((event >> 8) & 0xF)}};
}

// The browser's names of the keys the form may take, "name=key" apart by commas; a letter by
// its key, either case, and by its place on the keyboard, so that another layout's letter
// there counts too.
void DefineKeys() {
    // A key added here needs a value of 15 at most, since NextEvent reads back only four bits of
    // it; the same holds for the modifiers combined.
    constexpr std::pair<std::string_view, TKey> kNames[] = {
        {"Tab", TKey::Tab},
        {"ArrowLeft", TKey::Left},
        {"ArrowUp", TKey::Up},
        {"ArrowRight", TKey::Right},
        {"ArrowDown", TKey::Down},
        {"Enter", TKey::Enter},
        {"c", TKey::C},
        {"C", TKey::C},
        {"KeyC", TKey::C},
    };
    std::string names;
    for (const auto& [name, key] : kNames) {
        // If Tab and Left were numbered 1 and 2, the text would begin Tab=1,ArrowLeft=2. No name
        // may contain a comma or an equals sign, which separate the entries and their halves.
        names += (names.empty() ? "" : ",") + std::string(name) + "=" +
                 std::to_string(static_cast<int>(key));
    }
    ec_define_keys(names.data(), SizeOf(names), static_cast<int>(TShiftState::Shift),
                   static_cast<int>(TShiftState::Control), static_cast<int>(TShiftState::Alt),
                   static_cast<int>(TShiftState::Meta));
}

int ShowMenu(std::span<const std::string> items) {
    std::string joined;
    for (const std::string& item : items) {
        // Joined by newlines, so that one address and length carry the whole list: after Copy and
        // Paste, a choice of Paste comes back as 1. An item must not contain a newline itself, or
        // it would read as two and shift the indexes after it.
        joined += (joined.empty() ? "" : "\n") + item;
    }
    return ec_show_menu(joined.data(), SizeOf(joined));
}

void Fitted(const TEntryFit& fit) {
    ec_fitted(fit.Text.data(), SizeOf(fit.Text), static_cast<int>(fit.From),
              static_cast<int>(fit.Caret));
}

// Nothing comes back from this call, so the caller cannot learn from it whether the browser took
// the text.
void SetClipboard(std::string_view text) { ec_set_clipboard(text.data(), SizeOf(text)); }

void ShowBox(bool error, std::string_view caption, std::string_view text) {
    ec_show_box(error ? 1 : 0, caption.data(), SizeOf(caption), text.data(), SizeOf(text));
}

// Asks the page afresh on each call; ReadRegionalSettings stores the answer for the rest of the
// program.
std::string DecimalSeparator() {
    char* data = nullptr;
    int size = 0;
    ec_decimal_separator(&data, &size);
    return Taken(data, size);
}

void SetTitle(std::string_view title) { ec_set_title(title.data(), SizeOf(title)); }

void Announce(std::string_view text) { ec_announce(text.data(), SizeOf(text)); }

}  // namespace platform::page

#include "platform/web/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// clang-format off
EM_JS(int, ec_create_form, (const char* name, const char* caption, int width, int height,
                            const char* font), {
    return Page.createForm(UTF8ToString(name), UTF8ToString(caption), width, height,
                           UTF8ToString(font));
});
EM_JS(void, ec_show_form, (int form), { Page.showForm(form); });
EM_JS(void, ec_close_form, (int form), { Page.closeForm(form); });
EM_JS(int, ec_form_shown, (int form), { return Page.formShown(form) ? 1 : 0; });
EM_JS(void, ec_arrange_form, (int form), { Page.arrangeForm(form); });
EM_JS(int, ec_create_control, (int form, int kind, const char* name, int left, int top,
                               int width, int height, const char* text, const char* font,
                               int autoSize, int maxLength, int tabStop), {
    return Page.createControl(form, kind, UTF8ToString(name), left, top, width, height,
                              UTF8ToString(text), UTF8ToString(font), autoSize !== 0,
                              maxLength, tabStop !== 0);
});
EM_JS(void, ec_set_visible, (int control, int visible), { Page.setVisible(control, visible !== 0); });
EM_JS(int, ec_visible, (int control), { return Page.visible(control) ? 1 : 0; });
EM_JS(void, ec_bounds, (int control, int* box), { HEAP32.set(Page.bounds(control), box >> 2); });
EM_JS(char*, ec_text, (int control), {
    const text = Page.text(control);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(void, ec_set_text, (int control, const char* text), { Page.setText(control, UTF8ToString(text)); });
EM_JS(void, ec_focus, (int control), { Page.focus(control); });
EM_JS(void, ec_set_hint, (int control, const char* hint), { Page.setHint(control, UTF8ToString(hint)); });
EM_JS(void, ec_set_description, (int control, const char* text), {
    Page.setDescription(control, UTF8ToString(text));
});
EM_JS(void, ec_set_labelled_by, (int control, int label), { Page.setLabelledBy(control, label); });
EM_ASYNC_JS(int, ec_next_event, (), { return await Page.nextEvent(); });
EM_ASYNC_JS(void, ec_show_box, (int error, const char* caption, const char* text), {
    await Page.showBox(error !== 0, UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(char*, ec_decimal_separator, (), {
    const text = Page.decimalSeparator();
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(void, ec_set_title, (const char* title), { Page.setTitle(UTF8ToString(title)); });
// clang-format on

namespace platform::page {

namespace {

// The page's texts come in memory of the C library's, given over to the caller.
std::string Taken(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return std::string(owned.get());
}

}  // namespace

std::string CssFont(const TFont& font) {
    const int pixels = font.Height < 0 ? -font.Height : font.Height;
    return std::string(font.Bold ? "bold " : "") + std::to_string(pixels) + "px \"" +
           std::string(font.Name) + "\", sans-serif";
}

int CreateForm(std::string_view name, std::string_view caption, int width, int height,
               const TFont& font) {
    return ec_create_form(std::string(name).c_str(), std::string(caption).c_str(), width, height,
                          CssFont(font).c_str());
}

void ShowForm(int form) { ec_show_form(form); }
void CloseForm(int form) { ec_close_form(form); }
bool FormShown(int form) { return ec_form_shown(form) != 0; }
void ArrangeForm(int form) { ec_arrange_form(form); }

int CreateControl(int form, TKind kind, const TControlProps& props, const TFont& font, bool tabStop) {
    return ec_create_control(form, static_cast<int>(kind), std::string(props.Name).c_str(),
                             props.Bounds.Left, props.Bounds.Top, props.Bounds.Width,
                             props.Bounds.Height, std::string(props.Text).c_str(),
                             CssFont(font).c_str(), props.AutoSize ? 1 : 0, props.MaxLength,
                             tabStop ? 1 : 0);
}

void SetVisible(int control, bool visible) { ec_set_visible(control, visible ? 1 : 0); }
bool Visible(int control) { return ec_visible(control) != 0; }

TBounds Bounds(int control) {
    std::array<int, 4> box{};
    ec_bounds(control, box.data());
    return {box[0], box[1], box[2], box[3]};
}

std::string Text(int control) { return Taken(ec_text(control)); }
void SetText(int control, std::string_view text) { ec_set_text(control, std::string(text).c_str()); }
void Focus(int control) { ec_focus(control); }
void SetHint(int control, std::string_view hint) { ec_set_hint(control, std::string(hint).c_str()); }

void SetDescription(int control, std::string_view description) {
    ec_set_description(control, std::string(description).c_str());
}

void SetLabelledBy(int control, int label) { ec_set_labelled_by(control, label); }

TEvent NextEvent() {
    const int event = ec_next_event();
    return {static_cast<TEventKind>(event & 0xFF), event >> 8};
}

void ShowBox(bool error, std::string_view caption, std::string_view text) {
    ec_show_box(error ? 1 : 0, std::string(caption).c_str(), std::string(text).c_str());
}

std::string DecimalSeparator() { return Taken(ec_decimal_separator()); }
void SetTitle(std::string_view title) { ec_set_title(std::string(title).c_str()); }

}  // namespace platform::page

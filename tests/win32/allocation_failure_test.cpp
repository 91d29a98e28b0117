// The window procedures when an allocation fails inside them: what they throw stays there,
// and the window goes on working. This program's own operator new fails while told to.

#include <cstdlib>
#include <new>
#include <string>

#include "tests/win32/win32_fixture.h"

namespace {

bool failAllocations = false;

}  // namespace

void* operator new(std::size_t size) {
    void* memory = failAllocations ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace win32_test {
namespace {

// Every allocation fails while one of these lives.
class TFailingAllocations {
public:
    TFailingAllocations() { failAllocations = true; }
    ~TFailingAllocations() { failAllocations = false; }
    TFailingAllocations(const TFailingAllocations&) = delete;
    TFailingAllocations& operator=(const TFailingAllocations&) = delete;
};

TEST_F(TWindowTest, AFailedAllocationInAWindowProcedureStaysThere) {
    struct TRow {
        const char* Name;
        bool ToTheForm;  ///< else to the carbon entry
        UINT Message;
    };
    // The form makes its fonts again at a change of DPI; the entry reads what is pasted.
    const TRow rows[] = {
        {"the form at a change of DPI", true, WM_DPICHANGED},
        {"an entry at a paste", false, WM_PASTE},
    };
    SetClipboardText(L"a text longer than any kept inline");
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const HWND target = row.ToTheForm ? Window() : Handle(*Form().Edit1);
        const UINT dpi = GetDpiForWindow(Window());
        RECT frame;
        GetWindowRect(Window(), &frame);
        const WPARAM wParam = row.Message == WM_DPICHANGED ? MAKEWPARAM(dpi, dpi) : 0;
        const LPARAM lParam = row.Message == WM_DPICHANGED ? reinterpret_cast<LPARAM>(&frame) : 0;
        bool escaped = false;
        try {
            const TFailingAllocations failing;
            SendMessageW(target, row.Message, wParam, lParam);
        } catch (...) {
            escaped = true;
        }
        EXPECT_FALSE(escaped) << "the failure left the window procedure";

        SendMessageW(target, row.Message, wParam, lParam);
        Form().Edit1->SetText("1");
        Click(Handle(*Form().Button2));
        EXPECT_EQ(TextOf(Handle(*Form().Label1)), L"12 гр/моль");
        Form().Button3Click(nullptr);
    }
}

}  // namespace
}  // namespace win32_test

int main(int argc, char** argv) { return win32_test::RunWindowTests(argc, argv); }

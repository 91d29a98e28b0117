// What assistive technology gets of the main window's names and descriptions. A screen reader
// reads them from the accessible object oleacc gives for each control's window; that object
// tells them only where the system keeps the annotations, which Wine's oleacc does not, so
// a stand-in annotation service also checks what the program hands to it.

#include <objbase.h>
#include <oleacc.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/regional.h"
#include "tests/win32/win32_fixture.h"

namespace win32_test {
namespace {

/// A row's Name is null where the control's own text names it and is not what is checked.
struct TAccessibleRow {
    // Looked up by Named, so it has to be the control's exact name.
    const char* Control;
    const wchar_t* Name;
    // Checked for each row, unlike Name.
    const wchar_t* Description;
};

// clang-format off
constexpr TAccessibleRow kRows[] = {
    {"Edit1", L"C", L"Углерод: число атомов"},
    {"Edit2", L"H", L"Водород: число атомов"},
    {"Edit3", L"O", L"Кислород: число атомов"},
    {"Edit4", L"N", L"Азот: число атомов"},
    {"Edit5", L"S", L"Сера: число атомов"},
    {"Label2", nullptr, L"Углерод: массовая доля"},
    {"Label3", nullptr, L"Водород: массовая доля"},
    {"Label4", nullptr, L"Кислород: массовая доля"},
    {"Label5", nullptr, L"Азот: массовая доля"},
    {"Label6", nullptr, L"Сера: массовая доля"},
    {"Label1", nullptr, L"Молярная масса соединения"},
};
// clang-format on

constexpr HRESULT kNotAnnotated = S_FALSE;

// Puts a failed call into the text that is compared, so a mismatch shows the reason in the test's
// output: E_NOTIMPL from get_accName reads "[get_accName: 0x80004001]". The longest call name used
// here, AccessibleObjectFromWindow, makes 40 characters, which fits the buffer of 64.
std::wstring Failure(const wchar_t* call, HRESULT result) {
    wchar_t text[64];
    swprintf(text, 64, L"[%ls: 0x%08lx]", call, static_cast<unsigned long>(result));
    return text;
}

// Throws instead of returning null, so a misspelt name in a row fails the test with that name in
// the message.
const platform::TControl& Named(TForm1& form, std::string_view name) {
    for (const auto& control : form.Controls()) {
        if (control->Name() == name) {
            return *control;
        }
    }
    throw std::invalid_argument("no control " + std::string(name));
}

// Holds COM open on the current thread for the life of the object. Declare it before whatever uses
// COM, so that it is destroyed after it.
class TComApartment {
public:
    // S_FALSE, given when COM was already initialized on the thread, also counts as success and
    // also needs its own CoUninitialize.
    TComApartment() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~TComApartment() {
        if (initialized_) {
            CoUninitialize();
        }
    }
    // A copy would call CoUninitialize a second time for a single CoInitialize.
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

private:
    bool initialized_;
};

/// The text a getter of the object gives for itself, or the call's result when it gives none.
template <typename TGetter>
std::wstring ReadText(IAccessible& accessible, TGetter getter, const wchar_t* call) {
    // CHILDID_SELF asks about the object itself and not about one of its numbered children.
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT result = (accessible.*getter)(self, &text);
    // Only S_OK comes with a text. S_FALSE is a success code too but means there is none, so
    // SUCCEEDED would be the wrong test here; it reads as "[get_accName: 0x00000001]".
    std::wstring read =
        result == S_OK ? std::wstring(text, SysStringLen(text)) : Failure(call, result);
    // The caller owns the returned BSTR; freeing a null one does nothing.
    SysFreeString(text);
    return read;
}

// Either field may hold the bracketed text of Failure in place of what was read.
struct TAccessibleText {
    std::wstring Name;
    std::wstring Description;
};

// Takes the route an outside client takes: it asks oleacc for the window's client object and
// queries that, without touching the program's own classes.
TAccessibleText ReadAsScreenReader(HWND window) {
    IAccessible* accessible = nullptr;
    const HRESULT got =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(got)) {
        const std::wstring failure = Failure(L"AccessibleObjectFromWindow", got);
        // Both fields carry the failure, so whichever one a test compares will show it.
        return {failure, failure};
    }
    TAccessibleText read{
        ReadText(*accessible, &IAccessible::get_accName, L"get_accName"),
        ReadText(*accessible, &IAccessible::get_accDescription, L"get_accDescription")};
    // Balances the reference AccessibleObjectFromWindow handed out, once both texts have been
    // copied.
    accessible->Release();
    return read;
}

/// What the system's annotation service answers when asked to annotate a window of its own.
HRESULT SystemAnnotationResult() {
    // Requires COM to be initialized on this thread. A failure to create the service is returned
    // as the answer too, so the caller has one result to check.
    IAccPropServices* services = nullptr;
    HRESULT result = CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IAccPropServices, reinterpret_cast<void**>(&services));
    if (FAILED(result)) {
        return result;
    }
    // A popup that is never shown, made only to have a window handle to annotate.
    HWND probe = CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    result = services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      PROPID_ACC_DESCRIPTION, L"probe");
    // Cleared while the handle still names this window, because the service does not drop
    // annotations with the window. The result returned stays that of SetHwndPropStr.
    services->ClearHwndProps(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             &PROPID_ACC_DESCRIPTION, 1);
    DestroyWindow(probe);
    services->Release();
    return result;
}

TEST_F(TWindowTest, ScreenReaderReadsEachEntrysLetterAndWhatEachNumberIs) {
    // Both the probe of the service and the reads below need COM on this thread.
    const TComApartment apartment;
    // Where the system refuses annotations the descriptions could not be read back, so the test is
    // skipped, with the refusal's code, and not failed.
    if (const HRESULT annotated = SystemAnnotationResult(); FAILED(annotated)) {
        GTEST_SKIP() << "this system keeps no annotations "
                     << Utf8(Failure(L"SetHwndPropStr", annotated));
    }
    for (const TAccessibleRow& row : kRows) {
        SCOPED_TRACE(row.Control);
        const TAccessibleText read = ReadAsScreenReader(Handle(Named(Form(), row.Control)));
        if (row.Name != nullptr) {
            EXPECT_EQ(Utf8(read.Name), Utf8(row.Name));
        }
        EXPECT_EQ(Utf8(read.Description), Utf8(row.Description));
    }
}

/// Keeps every string annotation made through it, in order, until it is cleared; the other
/// calls are refused.
class TRecordingAnnotations final : public IAccPropServices, public IClassFactory {
public:
    // Window, Object, Child and Property together are the key of an annotation. The list may hold
    // several entries with the same key.
    struct TAnnotation {
        HWND Window;
        DWORD Object;
        DWORD Child;
        MSAAPROPID Property;
        std::wstring Text;
    };

    /// The annotations made and not cleared since.
    std::size_t Count() const { return annotations_.size(); }

    /// The text last given to the window's own client object for the property.
    HRESULT Find(HWND window, const MSAAPROPID& property, std::wstring& text) const {
        // Searches from the newest entry back, so the last text given for a key wins: after "a"
        // and then "b" for the same key this finds "b", while Count says 2.
        for (auto kept = annotations_.rbegin(); kept != annotations_.rend(); ++kept) {
            if (kept->Window == window && kept->Object == static_cast<DWORD>(OBJID_CLIENT) &&
                kept->Child == CHILDID_SELF && IsEqualGUID(kept->Property, property)) {
                text = kept->Text;
                return S_OK;
            }
        }
        // S_FALSE is a success code, so callers have to compare with S_OK. The text is left as it
        // was.
        return kNotAnnotated;
    }

    // One object serves as class factory and as service. IUnknown is reached through both bases,
    // so it is always answered with the IAccPropServices one: COM requires the same IUnknown
    // pointer from every interface of an object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAccPropServices)) {
            *object = static_cast<IAccPropServices*>(this);
        } else if (IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // No AddRef is needed before returning, because references are not counted here.
        return S_OK;
    }
    // Lives as long as the test that registers it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // The fixed nonzero counts keep a caller from taking the object for destroyed; nothing here
    // deletes it.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        // Gives out this same object each time, so whatever annotates through the service ends up
        // in the one list the test reads.
        return outer != nullptr ? CLASS_E_NOAGGREGATION : QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND window, DWORD object, DWORD child,
                                             MSAAPROPID property, LPCWSTR text) override {
        // The text is copied into a wstring, so the caller's buffer need not outlive the call. An
        // earlier entry with the same key is kept, not replaced.
        annotations_.push_back({window, object, child, property, text});
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                            IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    // A number kept as its decimal text.
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND window, DWORD object, DWORD child,
                                          MSAAPROPID property, VARIANT value) override {
        // Only 32-bit integers are taken. A value of 1 is kept as L"1", the form in which kPolite
        // is compared.
        if (value.vt != VT_I4) {
            return E_NOTIMPL;
        }
        annotations_.push_back({window, object, child, property, std::to_wstring(value.lVal)});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                                IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND window, DWORD object, DWORD child,
                                             const MSAAPROPID* properties, int count) override {
        // The properties come as a pointer and a count; the span lets them be searched as a range.
        const std::span<const MSAAPROPID> cleared(properties, static_cast<std::size_t>(count));
        // Removes all entries with the key, repeated ones included, so an older text cannot
        // reappear in Find after a clear. Clearing something never annotated still gives S_OK.
        std::erase_if(annotations_, [&](const TAnnotation& kept) {
            return kept.Window == window && kept.Object == object && kept.Child == child &&
                   std::ranges::any_of(cleared, [&](const MSAAPROPID& property) {
                       return IsEqualGUID(property, kept.Property) != FALSE;
                   });
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**,
                                                        DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                                          DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                                 IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                           DWORD*) override {
        return E_NOTIMPL;
    }

private:
    // In the order the annotations were made, which Find relies on.
    std::vector<TAnnotation> annotations_;
};

/// The main window made with the stand-in registered as this process's annotation service.
class TAnnotationTest : public TWindowTest {
protected:
    void SetUp() override {
        // The cast picks one of the two bases, as the conversion to IUnknown would otherwise be
        // ambiguous. The cookie stored in registration_ is what TearDown revokes.
        ASSERT_HRESULT_SUCCEEDED(
            CoRegisterClassObject(CLSID_AccPropServices, static_cast<IClassFactory*>(&annotations_),
                                  CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration_));
        TWindowTest::SetUp();
        // Annotations are made only around the first paint, so messages are pumped until one has
        // arrived. Tests of this fixture can then count on a nonempty list.
        ASSERT_TRUE(PumpUntil([this] { return AnnotationCount() > 0; }))
            << "nothing annotated once the window had painted";
    }
    void TearDown() override {
        TWindowTest::TearDown();
        CoRevokeClassObject(registration_);
    }

    std::wstring Annotated(const platform::TControl& control, const MSAAPROPID& property) const {
        return Annotated(Handle(control), property);
    }
    // A missing annotation comes back as "[not annotated: 0x00000001]", which equals no expected
    // text and so fails the comparison with a readable reason.
    std::wstring Annotated(HWND window, const MSAAPROPID& property) const {
        std::wstring text;
        const HRESULT found = annotations_.Find(window, property, text);
        return found == S_OK ? text : Failure(L"not annotated", found);
    }

    std::size_t AnnotationCount() const { return annotations_.Count(); }

private:
    // Declared before the annotations and built before SetUp runs, so COM is ready when the class
    // object is registered and stays so until after it is revoked.
    TComApartment apartment_;
    TRecordingAnnotations annotations_;
    DWORD registration_ = 0;
};

// Checks what the program handed over, not what the system's accessible object says, so it does
// not depend on the system keeping annotations.
TEST_F(TAnnotationTest, EachEntryIsNamedByItsLetterAndEachNumberDescribed) {
    for (const TAccessibleRow& row : kRows) {
        SCOPED_TRACE(row.Control);
        const platform::TControl& control = Named(Form(), row.Control);
        if (row.Name != nullptr) {
            EXPECT_EQ(Utf8(Annotated(control, PROPID_ACC_NAME)), Utf8(row.Name));
        }
        EXPECT_EQ(Utf8(Annotated(control, PROPID_ACC_DESCRIPTION)), Utf8(row.Description));
    }
}

// Before the window has painted nothing is handed to the service (nor COM and oleacc
// loaded for it), unless a client asks one of its windows for its accessible object, as
// every client does before it reads an annotation; then the whole window's are there.
TEST(AnnotationsBeforeTheFirstPaint, AreHandedOverWhenAClientAsksForAnyWindow) {
    const TComApartment apartment;
    for (const bool askingTheForm : {true, false}) {
        SCOPED_TRACE(askingTheForm ? "the form asked" : "an entry asked");
        TRecordingAnnotations annotations;
        DWORD registration = 0;
        ASSERT_HRESULT_SUCCEEDED(
            CoRegisterClassObject(CLSID_AccPropServices, static_cast<IClassFactory*>(&annotations),
                                  CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration));
        {
            int argc = 0;
            char* argv[] = {nullptr};
            platform::TApplication application(argc, argv);
            app::InitializeApplication(application);
            application.CreateForm(Form1);
            // Creating the form must not annotate anything yet; no messages have been pumped, so
            // the window has not gone through its message loop.
            EXPECT_EQ(annotations.Count(), 0u);
            const HWND asked = askingTheForm ? platform::HandleOf(*Form1)
                                             : platform::HandleOf(*Form1->Edit3);
            // SendMessageW returns only when the window has handled the message, so the
            // annotations can be checked right away without pumping.
            SendMessageW(asked, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
            for (const TAccessibleRow& row : kRows) {
                SCOPED_TRACE(row.Control);
                std::wstring description;
                // Checked for each row in both rounds, including the controls that were not asked.
                EXPECT_EQ(annotations.Find(platform::HandleOf(Named(*Form1, row.Control)),
                                           PROPID_ACC_DESCRIPTION, description),
                          S_OK);
                EXPECT_EQ(Utf8(description), Utf8(row.Description));
            }
        }
        // The global outlives this round's application, so it is reset before the next round
        // creates its form.
        Form1 = nullptr;
        CoRevokeClassObject(registration);
    }
}

// The service keeps an annotation until it is cleared, whatever becomes of the window.
TEST_F(TAnnotationTest, AnnotationsAreClearedWithTheirWindows) {
    // Without something to clear, the zero below would prove nothing.
    ASSERT_GT(AnnotationCount(), 0u);
    // Destroys the child windows too and returns when that is done, so the count can be read at
    // once.
    DestroyWindow(Window());
    EXPECT_EQ(AnnotationCount(), 0u);
}

// The box shows the entry's controls isolated; a screen reader reads the message itself,
// and the icon as what it means, until the box goes.
TEST_F(TAnnotationTest, ErrorBoxReadsAsItsMessageAndNamesItsIcon) {
    // Taken with the main window's annotations already made, so the comparison at the end covers
    // only what the box adds and removes.
    const std::size_t before = AnnotationCount();
    // U+202E is the right-to-left override. It makes the entry an invalid number and also a text
    // that could reorder the message around it.
    Form().Edit1->SetText("\u202E1");
    std::vector<std::wstring> names;
    const TDialog box =
        RunExpectingDialog([this] { Click(Handle(*Form().Button2)); },
                           [&](const TDialog& shown) {
                               // Walks the direct children of the box. Its message and its icon
                               // are both Static windows, so both names are collected and other
                               // classes are passed over.
                               for (HWND child = GetWindow(shown.Window, GW_CHILD);
                                    child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                                   if (ClassOf(child) == L"Static") {
                                       names.push_back(Annotated(child, PROPID_ACC_NAME));
                                   }
                               }
                               // Closes the box, so it has to come after the names are read: they
                               // are cleared when the box goes.
                               Click(shown.ButtonWindows.front());
                           });
    // The visible text wraps the entry in U+2068 and U+2069, the isolate marks; the accessible
    // name expected below has the same message without them.
    EXPECT_EQ(Utf8(box.Text), "'\u2068\u202E1\u2069' is not a valid floating point value.");
    // Both lists are sorted because the order of the child windows is not what is checked.
    std::ranges::sort(names);
    std::vector<std::wstring> expected{L"'\u202E1' is not a valid floating point value.",
                                       L"Ошибка"};
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(AnnotationCount(), before);
}

// UI Automation's LiveSetting property.
constexpr GUID kLiveSetting = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr std::wstring_view kPolite = L"1";

// A WinEvent callback has no parameter for user data, so the windows it reports are gathered in a
// global.
std::vector<HWND> liveRegionChanges;

void CALLBACK OnLiveRegionChanged(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                  DWORD) {
    // Keeps only events about a window's own client object, not those about other parts or
    // children of it.
    if (object == OBJID_CLIENT && child == CHILDID_SELF) {
        liveRegionChanges.push_back(window);
    }
}

// Each calculation is said once, through a polite live region named with the results; a
// refused one says nothing beyond its box.
TEST_F(TAnnotationTest, EachCalculationIsAnnouncedOnceThroughALiveRegion) {
    // The list is global and could hold windows from an earlier run of the test.
    liveRegionChanges.clear();
    // Out of context, the events are queued and reach the callback only while this thread pumps
    // messages. The hook covers all threads of this process and no other process.
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                        OnLiveRegionChanged, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Form().Edit1->SetText("6");
    Form().Edit2->SetText("12");
    Form().Edit3->SetText("6");
    // The shares are written with the system's decimal separator, so the expected text is built
    // with it and holds under any locale setting.
    const std::string separator = platform::DecimalSeparator();
    // For C6H12O6 the shares 39.99, 6.73 and 53.28 add up to 100. N and S are not filled in and do
    // not appear.
    const std::string glucose = "Молярная масса соединения 180 гр/моль, C 39" + separator +
                                "99 %, H 6" + separator + "73 %, O 53" + separator + "28 %";
    // The second round repeats the same formula, so a result with unchanged text must be announced
    // again.
    for (int calculation = 1; calculation <= 2; ++calculation) {
        SCOPED_TRACE(calculation);
        Click(Handle(*Form().Button2));
        // A timeout is not checked here; the assertion on the count below catches it.
        PumpUntil(
            [&] { return liveRegionChanges.size() >= static_cast<std::size_t>(calculation); });
        // Gives a surplus event the chance to arrive, so that the exact count also fails when one
        // calculation is announced twice.
        Pump();
        ASSERT_EQ(liveRegionChanges.size(), static_cast<std::size_t>(calculation));
        const HWND region = liveRegionChanges.back();
        EXPECT_EQ(Utf8(TextOf(region)), glucose);
        EXPECT_EQ(Annotated(region, kLiveSetting), kPolite);
        EXPECT_EQ(GetParent(region), Window());
    }
    // Not a number, so the click opens the error box, and RunExpectingDialog has to deal with it
    // before the test can go on.
    Form().Edit1->SetText("x");
    EXPECT_EQ(Utf8(RunExpectingDialog([this] { Click(Handle(*Form().Button2)); }).Caption),
              "Элементный состав");
    Pump();
    // Still the two from the loop, after pumping once more for a late event.
    EXPECT_EQ(liveRegionChanges.size(), 2u);
    UnhookWinEvent(hook);
}

}  // namespace
}  // namespace win32_test

// The result of the run becomes the exit code of the program.
int main(int argc, char** argv) { return win32_test::RunWindowTests(argc, argv); }

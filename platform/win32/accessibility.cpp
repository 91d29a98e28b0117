// Names and descriptions through oleacc's annotation service, which screen readers and UI
// automation read for standard controls. The service, COM and oleacc with it, is not loaded
// before the main window's first paint: the annotations wait until a client asks a window
// for its accessible object (which it does before it reads them) or the window has painted.

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/win32/window.h"

// The GUIDs of oleacc.h are defined here, once.
// clang-format off
#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>
// clang-format on

namespace platform {

namespace {

// UI Automation's LiveSetting property, which oleacc's annotation service carries to UI
// Automation; MinGW-w64's headers lack it.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kLivePolite = 1;

IAccPropServices* Services() {
    if (Application == nullptr) {
        return nullptr;
    }
    TWin32Application& native = NativeOf(*Application);
    if (!native.AccessibilityTried) {
        native.AccessibilityTried = true;
        native.ComInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        void* services = nullptr;
        if (native.ComInitialized &&
            SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAccPropServices, &services))) {
            native.AccessibleProperties = static_cast<IAccPropServices*>(services);
        }
    }
    return native.AccessibleProperties;
}

void Annotate(IAccPropServices& services, const TPendingAnnotation& annotation) {
    services.SetHwndPropStr(annotation.Control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                            annotation.Property, annotation.Text.c_str());
}

// Until the annotations are due, the last text for each control and property waits.
void SetProperty(HWND control, const MSAAPROPID& property, std::wstring_view text) {
    if (Application == nullptr) {
        return;
    }
    TWin32Application& native = NativeOf(*Application);
    TPendingAnnotation annotation{control, property, std::wstring(text)};
    if (native.AnnotationsDue) {
        if (IAccPropServices* services = Services()) {
            Annotate(*services, annotation);
        }
        return;
    }
    std::erase_if(native.PendingAnnotations, [&](const TPendingAnnotation& waiting) {
        return waiting.Control == control && IsEqualGUID(waiting.Property, property) != FALSE;
    });
    native.PendingAnnotations.push_back(std::move(annotation));
}

}  // namespace

void AnnotateNow() {
    if (Application == nullptr) {
        return;
    }
    TWin32Application& native = NativeOf(*Application);
    if (native.AnnotationsDue) {
        return;
    }
    native.AnnotationsDue = true;
    const std::vector<TPendingAnnotation> pending = std::exchange(native.PendingAnnotations, {});
    if (IAccPropServices* services = Services()) {
        for (const TPendingAnnotation& annotation : pending) {
            Annotate(*services, annotation);
        }
    }
}

void SetAccessibleName(HWND control, std::wstring_view name) {
    SetProperty(control, PROPID_ACC_NAME, name);
}

void SetAccessibleDescription(HWND control, std::wstring_view description) {
    SetProperty(control, PROPID_ACC_DESCRIPTION, description);
}

// A polite live region: Narrator and other UI Automation clients say its name when it
// reports a change, and wait for what they are saying first.
void AnnounceByLiveRegion(HWND region, std::wstring_view text) {
    AnnotateNow();
    IAccPropServices* services = Services();
    if (services != nullptr) {
        VARIANT polite{};
        polite.vt = VT_I4;
        polite.lVal = kLivePolite;
        services->SetHwndProp(region, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                              kLiveSettingProperty, polite);
    }
    const std::wstring name(text);
    SetWindowTextW(region, name.c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, region, OBJID_CLIENT, CHILDID_SELF);
}

// Only a service already made has anything to clear.
void ClearAccessibleProperties(HWND control) {
    if (Application == nullptr) {
        return;
    }
    TWin32Application& native = NativeOf(*Application);
    std::erase_if(native.PendingAnnotations,
                  [&](const TPendingAnnotation& waiting) { return waiting.Control == control; });
    IAccPropServices* services = native.AccessibleProperties;
    if (services == nullptr) {
        return;
    }
    const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, kLiveSettingProperty};
    services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties,
                             static_cast<int>(std::size(properties)));
}

TWin32Application::~TWin32Application() {
    if (AccessibleProperties != nullptr) {
        AccessibleProperties->Release();
    }
    if (ComInitialized) {
        CoUninitialize();
    }
}

}  // namespace platform

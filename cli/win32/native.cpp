/*
 * Connects the program to Windows, whose UTF-16 arguments, paths and locale text are converted to
 * or from the UTF-8 used elsewhere. Output collects in the base class, which hands blocks to Send,
 * and Send writes characters to a console and bytes to anything else. The system object owns both
 * outputs and flushes them when destroyed, so it must live until the run has ended.
 */
#include "cli/native.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <array>

namespace cli {

namespace {

// The first call measures and the second fills. The length is passed explicitly, so no terminating
// null is counted, and an empty text gives an empty string.
std::wstring Wide(std::string_view text) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Utf8(std::wstring_view text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
    return narrow;
}

// A console gets characters, which it shows whatever its code page; a pipe or a file gets
// the UTF-8 bytes as they are.
class THandleOutput : public TOutput {
public:
    explicit THandleOutput(DWORD which) : handle_(GetStdHandle(which)) {
        DWORD mode = 0;
        // The mode itself is not used: the call succeeds only for a console handle, which tells it
        // from a file or a pipe.
        console_ = GetConsoleMode(handle_, &mode) != 0;
    }
    // Flushed here and not in the base class, whose destructor could no longer reach this Send.
    ~THandleOutput() override { Flush(); }

protected:
    void Send(std::string_view bytes) override {
        if (console_) {
            const std::wstring text = Wide(bytes);
            DWORD written = 0;
            WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            return;
        }
        while (!bytes.empty()) {
            DWORD written = 0;
            if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                           nullptr) ||
                written == 0) {
                // A failure drops the rest of the block; without the test for zero, a write that
                // makes no progress would loop forever.
                return;
            }
            bytes.remove_prefix(written);
        }
    }
    bool Interactive() const override { return console_; }

private:
    HANDLE handle_;
    bool console_ = false;
};

class THandleInput : public TInput {
public:
    THandleInput(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
    ~THandleInput() override {
        // Standard input belongs to the process and is opened with `owned` false, so it stays
        // open.
        if (owned_) CloseHandle(handle_);
    }
    // The end of a pipe whose writer has gone is the end of the input.
    bool Read(std::span<char> block, std::size_t& read) override {
        DWORD count = 0;
        const BOOL ok =
            ReadFile(handle_, block.data(), static_cast<DWORD>(block.size()), &count, nullptr);
        read = ok ? count : 0;
        return ok || GetLastError() == ERROR_BROKEN_PIPE;
    }

private:
    HANDLE handle_;
    bool owned_;
};

class TProcessSystem : public TSystem {
public:
    TOutput& Out() override { return out_; }
    TOutput& Err() override { return err_; }
    std::unique_ptr<TInput> Open(const std::string& path) override {
        if (path == "-")
            return std::make_unique<THandleInput>(GetStdHandle(STD_INPUT_HANDLE), false);
        const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // CreateFileW reports failure with this value, not with null.
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<THandleInput>(file, true);
    }
    std::string LocaleDecimalSeparator() override {
        std::array<wchar_t, 8> buffer{};
        const int written = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL,
                                            buffer.data(), static_cast<int>(buffer.size()));
        // The count includes the terminating null: a comma gives 2, so one character is kept. A
        // failure gives 0 and an empty text.
        return Utf8(std::wstring_view(buffer.data(), written > 0 ? written - 1 : 0));
    }

private:
    THandleOutput out_{STD_OUTPUT_HANDLE};
    THandleOutput err_{STD_ERROR_HANDLE};
};

}  // namespace

// The command line as the system holds it, in UTF-16, since argv has only the ANSI code
// page's characters.
std::vector<std::string> ProcessArguments(int, char**) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    // Starts at 1 to leave out the program's name.
    for (int i = 1; arguments != nullptr && i < count; ++i) result.push_back(Utf8(arguments[i]));
    // The array and its strings are one block, so they are freed together, after the copies are
    // made.
    LocalFree(arguments);
    return result;
}

std::unique_ptr<TSystem> ProcessSystem() { return std::make_unique<TProcessSystem>(); }

}  // namespace cli

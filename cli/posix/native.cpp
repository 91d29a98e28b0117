#include "cli/native.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>

namespace cli {

namespace {

class TFileOutput : public TOutput {
public:
    explicit TFileOutput(int descriptor)
        : descriptor_(descriptor), interactive_(isatty(descriptor) == 1) {}
    ~TFileOutput() override { Flush(); }

protected:
    // A closed pipe ends the process by SIGPIPE, as for any filter; other failures drop the
    // rest of the block, as nothing more can be said.
    void Send(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    bool Interactive() const override { return interactive_; }

private:
    int descriptor_;
    bool interactive_;
};

class TFileInput : public TInput {
public:
    TFileInput(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}
    ~TFileInput() override {
        if (owned_) close(descriptor_);
    }
    bool Read(std::span<char> block, std::size_t& read) override {
        ssize_t count = 0;
        do {
            count = ::read(descriptor_, block.data(), block.size());
        } while (count < 0 && errno == EINTR);
        read = count > 0 ? static_cast<std::size_t>(count) : 0;
        return count >= 0;
    }

private:
    int descriptor_;
    bool owned_;
};

class TProcessSystem : public TSystem {
public:
    TOutput& Out() override { return out_; }
    TOutput& Err() override { return err_; }
    std::unique_ptr<TInput> Open(const std::string& path) override {
        if (path == "-") return std::make_unique<TFileInput>(STDIN_FILENO, false);
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) return nullptr;
        return std::make_unique<TFileInput>(descriptor, true);
    }
    // LC_ALL, LC_NUMERIC, LANG as the C library reads them; the C locale is put back at
    // once, so nothing else of the program sees the user's.
    std::string LocaleDecimalSeparator() override {
        std::string separator = ".";
        if (std::setlocale(LC_NUMERIC, "") != nullptr) separator = std::localeconv()->decimal_point;
        std::setlocale(LC_NUMERIC, "C");
        return separator;
    }

private:
    TFileOutput out_{STDOUT_FILENO};
    TFileOutput err_{STDERR_FILENO};
};

}  // namespace

std::vector<std::string> ProcessArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::unique_ptr<TSystem> ProcessSystem() { return std::make_unique<TProcessSystem>(); }

}  // namespace cli

#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace cli {

/// A buffered output: bytes go out in large blocks, always ending at a line end (so a
/// console never gets half a character), and at each Flush().
class TOutput {
public:
    virtual ~TOutput() = default;

    void Write(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kBlockSize) SendWholeLines();
    }
    /// The end of one result: sent at once when a person reads it as it comes.
    void EndOfRow() {
        if (Interactive()) Flush();
    }
    void Flush() {
        if (!buffer_.empty()) Send(buffer_);
        buffer_.clear();
    }

protected:
    virtual void Send(std::string_view bytes) = 0;
    virtual bool Interactive() const { return false; }

private:
    static constexpr std::size_t kBlockSize = 1 << 16;

    void SendWholeLines() {
        const std::size_t end = buffer_.rfind('\n');
        if (end == std::string::npos) return;
        Send(std::string_view(buffer_).substr(0, end + 1));
        buffer_.erase(0, end + 1);
    }

    std::string buffer_;
};

/// A file or standard input, read in blocks.
class TInput {
public:
    virtual ~TInput() = default;
    /// Fills the start of `block`; 0 at the end. False when reading failed.
    virtual bool Read(std::span<char> block, std::size_t& read) = 0;
};

/// What a run needs of the process: its streams, the files it reads and the locale.
class TSystem {
public:
    virtual ~TSystem() = default;
    virtual TOutput& Out() = 0;
    virtual TOutput& Err() = 0;
    /// The named file, or standard input for "-"; null when it cannot be opened.
    virtual std::unique_ptr<TInput> Open(const std::string& path) = 0;
    /// The decimal separator of the user's locale as UTF-8, as the system gives it.
    virtual std::string LocaleDecimalSeparator() = 0;
};

}  // namespace cli

#pragma once
// The clipboard as the framework offers it: plain text only. A window back end supplies the
// system's clipboard; tests and the headless back end use the in-memory one. UI thread only.

#include <optional>
#include <string>

namespace gui {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void write_text(std::string text) = 0;
    // None when the clipboard holds no text.
    virtual std::optional<std::string> read_text() = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    void write_text(std::string text) override { text_ = std::move(text); }
    std::optional<std::string> read_text() override { return text_; }

private:
    std::optional<std::string> text_;
};

}  // namespace gui

#pragma once
// File windows for the export benches: the Save window answers `answer` at once, nothing else is asked.
#include <filesystem>
#include <optional>
#include <string>

#include "app/vexel/export/export.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "gui/app.hpp"

struct InstantSave final : app::FileWindows {
    std::filesystem::path answer;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        auto [tx, rx] = gui::one_shot<platform::PathAnswer>();
        tx.send(platform::PathAnswer(std::optional<std::filesystem::path>(answer)));
        return std::move(rx);
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions) override {
        return std::move(gui::one_shot<platform::PathsAnswer>().second);
    }
    std::optional<std::string> reveal(const std::filesystem::path&) override { return std::nullopt; }
};

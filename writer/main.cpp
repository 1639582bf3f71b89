// scribbon: loads one GGUF language model and answers writing requests read as JSON from standard
// input, one per line (--serve) or as one array (batch), streaming each answer to standard output.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/pool.hpp"
#include "base/unicode.hpp"
#include "writer/answer.hpp"
#include "writer/llama_lib.hpp"
#include "writer/options.hpp"
#include "writer/request.hpp"

namespace {

// Returns 1 so that main can leave with `return stop(...)`, which still runs the destructor of
// Loaded. The length goes to the format because a string_view need not end in a null.
int stop(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    return 1;
}

// The link names the running file itself, even when the program was started through PATH or a
// symbolic link. Only if it can't be read is argv0 resolved against the working directory.
std::filesystem::path program_dir(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

// The message is kept to one line so that it can't be taken for further lines of output. The
// leading newline parts it from answer text that may already be written, and the end marker is
// added here because a failed answer_request writes none.
void write_error_block(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    const std::string block =
        "\n" + std::string(writer::error_marker) + " " + text + "\n" + std::string(writer::end_marker) + "\n";
    (void)std::fwrite(block.data(), 1, block.size(), stdout);
    (void)std::fflush(stdout);
}

// The loaded library, backend and model, released in order when the program ends.
struct Loaded {
    writer::LlamaLib lib;
    bool backend = false;
    writer::Model model;
    writer::PromptCache cache;
    // A context belongs to its model, so the cache goes before the model, and the back end last.
    // This also runs on early returns from main, hence the checks for a model that never loaded
    // and a back end never started.
    ~Loaded() {
        cache.clear(lib);
        if (model.model) lib.llama_model_free(model.model);
        if (backend) lib.llama_backend_free();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away must not end the program: failed writes are ignored and the loop goes on.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto options = writer::read_options(args, unsigned(base::usable_processors()));
    if (!options) return stop(options.error());

    std::vector<writer::Request> batch;
    if (!options->serve) {
        // The whole batch is read and checked before the model costs any time to load.
        auto input = writer::read_request_batch(std::cin);
        if (!input) return stop(writer::request_batch_too_large);
        if (std::cin.bad()) return stop("couldn't read standard input");
        if (!base::is_valid_utf8(*input)) return stop("stream did not contain valid UTF-8");
        auto list = writer::parse_request_list(*input);
        if (!list) return stop("bad requests: " + list.error());
        batch = std::move(*list);
    }

    auto dir = writer::find_llama_dir(program_dir(argv[0]));
    if (!dir) return stop(dir.error());
    auto lib = writer::open_llama_lib(*dir);
    if (!lib) return stop(lib.error());
    Loaded loaded;
    loaded.lib = *lib;
    // L and loaded.model.lib both refer to the table inside `loaded`, so that object must stay
    // where it is for as long as requests are answered.
    const writer::LlamaLib& L = loaded.lib;
    // Nothing of llama.cpp or ggml reaches standard error; its errors are kept for our messages.
    L.llama_log_set(writer::keep_llama_log, nullptr);
    // The back ends must be registered before the model is loaded, since ggml computes through
    // them.
    L.ggml_backend_load_all_from_path(dir->c_str());
    L.llama_backend_init();
    loaded.backend = true;

    std::error_code ec;
    // Checked apart from loading so that a wrong path gets its own sentence rather than a loader
    // error.
    if (!std::filesystem::is_regular_file(options->model, ec))
        return stop("couldn't load the writing model: there is no model file at " + options->model);
    llama_model_params model_params = L.llama_model_default_params();
    // No layer is offloaded: the model runs on the processor.
    model_params.n_gpu_layers = 0;
    (void)writer::take_llama_error();
    loaded.model.lib = &L;
    loaded.model.model = L.llama_model_load_from_file(options->model.c_str(), model_params);
    if (!loaded.model.model) {
        // The kept error was emptied just before the load, so a reason found here belongs to this
        // load and not to an earlier step.
        std::string reason = writer::take_llama_error();
        return stop("couldn't load the writing model: " +
                    (reason.empty() ? options->model + " is not a model llama.cpp can read" : reason));
    }
    const char* tmpl = L.llama_model_chat_template(loaded.model.model, nullptr);
    if (!tmpl) return stop("this model has no chat template: the file holds no tokenizer.chat_template");
    loaded.model.chat_template = tmpl;

    const writer::AnswerIo io;
    if (!options->serve) {
        // The first failure ends the batch with status 1; answers already written stay, and the
        // requests after it are not tried. The cache passes from one request to the next.
        for (const writer::Request& request : batch) {
            auto done = writer::answer_request(request, options->ctx, options->threads, loaded.model, loaded.cache, io);
            if (!done) return stop(done.error());
        }
        return 0;
    }

    // Written only once the model is loaded, and flushed at once, because output to a pipe is
    // otherwise held in a buffer.
    const std::string ready = std::string(writer::ready_marker) + "\n";
    (void)std::fwrite(ready.data(), 1, ready.size(), stdout);
    (void)std::fflush(stdout);
    std::string line;
    while (true) {
        const writer::LineRead read = writer::read_request_line(std::cin, line);
        if (read == writer::LineRead::end) break;
        if (read == writer::LineRead::too_long) return stop(writer::request_line_too_long);
        // Lines ending in "\r\n" leave the "\r" behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!base::is_valid_utf8(line)) return stop("stream did not contain valid UTF-8");
        // A blank line gets no output at all, not even an end marker.
        if (base::trim_white_space(line).empty()) continue;
        auto request = writer::parse_request_line(line);
        std::expected<void, std::string> done;
        if (!request) done = std::unexpected("bad request: " + request.error());
        else done = writer::answer_request(*request, options->ctx, options->threads, loaded.model, loaded.cache, io);
        // Any failure, even a line that didn't parse, empties the cache, so the next request can't
        // build on what the failed one left. The loop then goes on, unlike in a batch.
        if (!done) {
            loaded.cache.clear(L);
            write_error_block(std::move(done.error()));
        }
    }
    // Tells a failed read from the plain end of input, which exits with 0.
    if (std::cin.bad()) return stop("couldn't read standard input");
    return 0;
}

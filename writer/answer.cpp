/*
 * Answers one request with a llama.cpp model and writes the text to the caller's stream as it is
 * produced. answer_request drives it: the chat template makes a prompt, the prompt becomes tokens,
 * a context is chosen, the part of the prompt it does not hold yet is decoded, and tokens are
 * sampled one at a time until the model ends or the limit is reached. The PromptCache carries the
 * context and its prompt's tokens from one request to the next, so the two must change together.
 * Errors that llama.cpp logs wait in one variable until a failure text takes them.
 */
#include "writer/answer.hpp"

#include "writer/options.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

#include <fmt/format.h>

namespace writer {

namespace {

// Holds the first error logged since the last take. answer_request empties it before it starts, or
// a complaint left from an earlier request could be given as the reason for a new failure.
std::string last_llama_error;

// A failure text with llama.cpp's own reason after it when it logged one.
std::string with_reason(std::string text) {
    std::string reason = take_llama_error();
    if (!reason.empty()) text += ": " + reason;
    return text;
}

// Flushes on each call, so a reader on a pipe sees each piece of the answer at once instead of
// when the stdio buffer fills.
void write_out(std::FILE* out, std::string_view bytes) {
    // Write failures are ignored: the reader may be gone, and the loop goes on regardless.
    if (!bytes.empty()) (void)std::fwrite(bytes.data(), 1, bytes.size(), out);
    (void)std::fflush(out);
}

// llama.cpp's grammar parser prints its complaints straight to standard error, past the log
// callback. While it runs, file descriptor 2 points at a temporary file; what it wrote becomes the
// reason of the failure instead.
class StderrCapture {
public:
    // Text already buffered for the real standard error is flushed first, or it would land in the
    // temporary file. Without a temporary file nothing is redirected, and release() then returns
    // an empty text.
    StderrCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(2);
        if (file_ && saved_ >= 0) ::dup2(::fileno(file_), 2);
    }
    ~StderrCapture() { (void)release(); }
    // Puts descriptor 2 back and returns what was captured. saved_ becomes -1, so the destructor's
    // second call does nothing after an explicit one, while an early exit from the scope still
    // restores standard error.
    std::string release() {
        std::string text;
        if (saved_ < 0) return text;
        // Flushed while descriptor 2 still points at the file, so that buffered complaints end up
        // in the capture and not on the real standard error.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        if (file_) {
            // The duplicated descriptor shares its file offset with file_, which therefore stands
            // at the end of what was written; reading has to start from the beginning again.
            std::rewind(file_);
            char buf[1024];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text.append(buf, n);
            std::fclose(file_);
            file_ = nullptr;
        }
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// The first line of what the grammar parser printed, without its function-name prefix.
std::string grammar_complaint(std::string printed) {
    printed = printed.substr(0, printed.find('\n'));
    // Only a colon within the first 12 characters counts as the end of a prefix: "parse: error at
    // x" becomes "error at x", while a colon further in belongs to the message and stays.
    if (auto colon = printed.find(": "); colon != std::string::npos && colon < 12) printed.erase(0, colon + 2);
    while (!printed.empty() && (printed.back() == ' ' || printed.back() == '\r')) printed.pop_back();
    return printed;
}

// Owns the sampler chain. Samplers added to a chain belong to it and are freed with it, so they
// are not freed one by one.
struct Sampler {
    const LlamaLib* lib;
    llama_sampler* chain;
    ~Sampler() {
        if (chain) lib->llama_sampler_free(chain);
    }
};

// Owns a llama_batch and fills its slots. set() neither checks the index against the allocated
// size nor updates n_tokens: the caller stays within the size given to llama_batch_init and sets
// the count before decoding.
struct Batch {
    const LlamaLib* lib;
    llama_batch batch;
    ~Batch() { lib->llama_batch_free(batch); }
    void set(std::int32_t i, llama_token token, llama_pos pos, bool output) {
        batch.token[i] = token;
        batch.pos[i] = pos;
        batch.n_seq_id[i] = 1;
        // Every token goes to sequence 0, the same one answer_request trims when it reuses a
        // context.
        batch.seq_id[i][0] = 0;
        batch.logits[i] = output ? 1 : 0;
    }
};

}  // namespace

// Log callback that keeps error texts only. "llama_decode: failed\n" is stored as "failed"; a
// start holding capitals or spaces is not taken for a function name and stays.
void keep_llama_log(ggml_log_level level, const char* text, void*) {
    if (level == GGML_LOG_LEVEL_ERROR && text) {
        std::string_view t(text);
        while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.remove_suffix(1);
        // Without the name of the function that complained.
        if (const auto colon = t.find(": ");
            colon != std::string_view::npos &&
            t.substr(0, colon).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos)
            t.remove_prefix(colon + 2);
        // The first complaint names the cause; later ones only say that the step failed.
        if (!t.empty() && last_llama_error.empty()) last_llama_error = std::string(t);
    }
}

std::string take_llama_error() { return std::exchange(last_llama_error, std::string()); }

// Frees the context and forgets its tokens together: a token list without its context would make
// the next request skip prompt tokens that were never decoded. Calling it on an empty cache does
// no harm.
void PromptCache::clear(const LlamaLib& lib) noexcept {
    if (context) lib.llama_free(context);
    context = nullptr;
    tokens.clear();
}

// Moves the complete UTF-8 characters from pending to out and leaves an unfinished tail of at most
// 3 bytes. A token may end inside a character: E2 82 stays in pending, and once AC arrives all
// three bytes go out as one character.
void take_whole_characters(std::string& pending, std::string& out) {
    std::size_t i = 0;
    const std::size_t n = pending.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(pending[i]);
        std::size_t len = 0;
        // The allowed range of the second byte, narrowed below for four lead bytes: E0 and F0
        // would otherwise admit overlong forms, ED surrogates, and F4 values above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b < 0x80) len = 1;
        else if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        std::size_t k = 1;
        bool broken = len == 0;
        // Checks the bytes present so far, so a wrong sequence is found without waiting for its
        // end. With C3 41, the 41 cannot continue C3: C3 alone is dropped, and 41 is then read
        // afresh as "A".
        for (; !broken && k < len && i + k < n; ++k) {
            const auto c = static_cast<unsigned char>(pending[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) broken = true;
        }
        if (broken) {
            ++i;  // a byte that can never start or continue a character: dropped
            continue;
        }
        if (i + len > n) break;  // unfinished: wait for its last bytes
        out.append(pending, i, len);
        i += len;
    }
    pending.erase(0, i);
}

namespace {

// The chat template applied to the request's messages.
std::expected<std::string, std::string> chat_prompt(const LlamaLib& L, const Model& model, const Request& request) {
    auto fail = [](std::string text) { return std::unexpected(std::move(text)); };
    // Messages: the C interface ends texts at a NUL, which would cut the request short unseen.
    if (request.system.find('\0') != std::string::npos || request.user.find('\0') != std::string::npos)
        return fail("a message cannot hold a NUL character");
    llama_chat_message messages[2];
    std::size_t n_messages = 0;
    // An empty system text is left out altogether, so the template sees the user message alone.
    // The messages only point into the request's strings.
    if (!request.system.empty()) messages[n_messages++] = {"system", request.system.c_str()};
    messages[n_messages++] = {"user", request.user.c_str()};

    // Prompt.
    std::string prompt(2 * (request.system.size() + request.user.size()) + 256, '\0');
    std::int32_t len = L.llama_chat_apply_template(model.chat_template.c_str(), messages, n_messages, true,
                                                   prompt.data(), static_cast<std::int32_t>(prompt.size()));
    // The call returns the full length even when the buffer is too small. Texts of 100 and 50
    // bytes give a buffer of 556; a result of 600 means growing to 600 and applying the template
    // again.
    if (len > static_cast<std::int32_t>(prompt.size())) {
        prompt.resize(static_cast<std::size_t>(len));
        len = L.llama_chat_apply_template(model.chat_template.c_str(), messages, n_messages, true, prompt.data(), len);
    }
    if (len < 0) return fail(with_reason("llama.cpp cannot apply this model's chat template"));
    prompt.resize(static_cast<std::size_t>(len));
    return prompt;
}

std::expected<std::vector<llama_token>, std::string> prompt_tokens(const LlamaLib& L, const llama_vocab* vocab,
                                                                   const std::string& prompt) {
    auto fail = [](std::string text) { return std::unexpected(std::move(text)); };
    // A token normally covers at least one byte, so one slot per byte and a few for added special
    // tokens nearly always suffice.
    std::vector<llama_token> tokens(prompt.size() + 8);
    std::int32_t n = L.llama_tokenize(vocab, prompt.data(), static_cast<std::int32_t>(prompt.size()), tokens.data(),
                                      static_cast<std::int32_t>(tokens.size()), true, true);
    // A negative result is the needed count with its sign turned: -40 means 40 slots. INT32_MIN
    // reports an overflow and cannot be negated in 32 bits, so it falls through to the failure
    // below.
    if (n < 0 && n != INT32_MIN) {
        tokens.resize(static_cast<std::size_t>(-n));
        n = L.llama_tokenize(vocab, prompt.data(), static_cast<std::int32_t>(prompt.size()), tokens.data(),
                             static_cast<std::int32_t>(tokens.size()), true, true);
    }
    if (n < 0) return fail(with_reason("llama.cpp couldn't tokenize the prompt"));
    tokens.resize(static_cast<std::size_t>(n));
    return tokens;
}

// The context the request is answered in: the cached one when a grammar answer may reuse its prompt,
// with as many threads as the machine has free now.
std::expected<llama_context*, std::string> request_context(const LlamaLib& L, const Model& model, PromptCache& cache,
                                                           std::uint32_t context_size, std::int32_t threads,
                                                           bool with_grammar) {
    auto fail = [](std::string text) { return std::unexpected(std::move(text)); };
    // A request without a grammar always gets a new context, which then stays in the cache, where
    // a later grammar request can reuse it. A reused context keeps the size it was made with.
    if (!with_grammar || !cache.context) {
        llama_context_params params = L.llama_context_default_params();
        params.n_ctx = context_size;
        // The batch limit equals the context size because answer_request decodes the whole prompt
        // in a single call.
        params.n_batch = context_size;
        params.n_threads = threads;
        params.n_threads_batch = threads;
        llama_context* fresh = L.llama_init_from_model(model.model, params);
        if (!fresh)
            return fail(with_reason(fmt::format("llama.cpp couldn't make a context of {} tokens", context_size)));
        // The old context is freed only once the new one exists, so a failed creation leaves the
        // cache as it was. Both are in memory for a moment.
        cache.clear(L);
        cache.context = fresh;
    }
    llama_context* ctx = cache.context;
    // As many threads as the machine has free now: the load is read again for every request.
    {
        double load = -1.0;
        if (::getloadavg(&load, 1) != 1) load = -1.0;
        const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
        const std::int32_t use = threads_for_load(threads, online > 0 ? static_cast<unsigned>(online) : 0u, load);
        L.llama_set_n_threads(ctx, use, use);
    }
    return ctx;
}

// The grammar, when the request has one, then greedy picking or the sampling steps.
std::expected<void, std::string> add_samplers(const LlamaLib& L, const llama_vocab* vocab, const Request& request,
                                              Sampler& sampler) {
    auto fail = [](std::string text) { return std::unexpected(std::move(text)); };
    if (request.grammar) {
        const std::string& g = *request.grammar;
        if (g.find('\0') != std::string::npos) return fail("bad grammar: the grammar holds a NUL character");
        // A plain text search, not a parse: a grammar with "root" inside another word passes here
        // and is left to llama.cpp's parser.
        if (g.find("root") == std::string::npos) return fail("bad grammar: the grammar has no rule named root");
        (void)take_llama_error();
        StderrCapture capture;
        llama_sampler* grammar = L.llama_sampler_init_grammar(vocab, g.c_str(), "root");
        // Released right after the parser returns, so standard error is redirected for that one
        // call only.
        const std::string printed = grammar_complaint(capture.release());
        if (!grammar) {
            std::string reason = printed.empty() ? take_llama_error() : printed;
            return fail("bad grammar: " + (reason.empty() ? std::string("llama.cpp refused it") : reason));
        }
        // The grammar goes in first, so the steps after it choose among the tokens it allows. The
        // sampler that makes the final pick, greedy or dist, comes last.
        L.llama_sampler_chain_add(sampler.chain, grammar);
    }
    if (request.greedy) {
        L.llama_sampler_chain_add(sampler.chain, L.llama_sampler_init_greedy());
    } else {
        L.llama_sampler_chain_add(sampler.chain,
                                  L.llama_sampler_init_penalties(L.llama_vocab_n_tokens(vocab), 64, 1.1f, 0.0f, 0.0f));
        L.llama_sampler_chain_add(sampler.chain, L.llama_sampler_init_top_k(40));
        L.llama_sampler_chain_add(sampler.chain, L.llama_sampler_init_top_p(0.9f, 1));
        L.llama_sampler_chain_add(sampler.chain, L.llama_sampler_init_temp(0.7f));
        L.llama_sampler_chain_add(sampler.chain, L.llama_sampler_init_dist(request.seed));
    }
    return {};
}

// Writes the answer's whole characters as they come, up to the request's most tokens.
std::expected<void, std::string> generate_answer(const LlamaLib& L, llama_context* ctx, const llama_vocab* vocab,
                                                 const Request& request, Sampler& sampler, Batch& batch, std::int32_t n,
                                                 const AnswerIo& io) {
    const bool with_grammar = request.grammar.has_value();
    auto fail = [](std::string text) { return std::unexpected(std::move(text)); };
    std::string pending, ready;
    // The prompt fills positions 0 to n - 1, so the answer's first token takes position n.
    llama_pos next = n;
    std::vector<char> piece(8);
    for (std::uint64_t produced = 0; produced < request.max_tokens; ++produced) {
        // Index -1 reads the logits of the last output: first the prompt's final token, then the
        // token decoded at the end of the previous round. That is why both are set with the output
        // flag.
        const llama_token token = L.llama_sampler_sample(sampler.chain, ctx, -1);
        if (!with_grammar) L.llama_sampler_accept(sampler.chain, token);
        if (L.llama_vocab_is_eog(vocab, token)) break;
        piece.resize(8);
        std::int32_t got = L.llama_token_to_piece(vocab, token, piece.data(), 8, 0, false);
        // A negative result is the size the piece needs: -12 means 12 bytes, so the buffer grows
        // and the call is repeated.
        if (got < 0) {
            piece.resize(static_cast<std::size_t>(-got));
            got = L.llama_token_to_piece(vocab, token, piece.data(), -got, 0, false);
        }
        if (got > 0) pending.append(piece.data(), static_cast<std::size_t>(got));
        ready.clear();
        take_whole_characters(pending, ready);
        if (!ready.empty()) write_out(io.out, ready);
        batch.set(0, token, next, true);
        batch.batch.n_tokens = 1;
        // Part of the answer may already be written when this fails; answer_request then returns
        // the error without writing the end marker.
        if (const std::int32_t r = L.llama_decode(ctx, batch.batch); r != 0)
            return fail(with_reason(fmt::format("llama.cpp couldn't decode the answer (code {})", r)));
        ++next;
    }
    // An unfinished character at the end is dropped rather than written broken.
    return {};
}

}  // namespace

// The order matters: the length is checked before a context is made or trimmed, and the samplers
// are built after the prompt is decoded, so a bad grammar is reported only then, before any answer
// text is written.
std::expected<void, std::string> answer_request(const Request& request, std::uint32_t context_size,
                                                std::int32_t threads, const Model& model, PromptCache& cache,
                                                const AnswerIo& io) {
    const auto started = std::chrono::steady_clock::now();
    const LlamaLib& L = *model.lib;
    auto fail = [](std::string text) { return std::expected<void, std::string>(std::unexpect, std::move(text)); };
    (void)take_llama_error();

    auto prompt = chat_prompt(L, model, request);
    if (!prompt) return fail(std::move(prompt.error()));
    const llama_vocab* vocab = L.llama_model_get_vocab(model.model);
    auto tokens_r = prompt_tokens(L, vocab, *prompt);
    if (!tokens_r) return fail(std::move(tokens_r.error()));
    const std::vector<llama_token> tokens = std::move(*tokens_r);
    const std::int32_t n = static_cast<std::int32_t>(tokens.size());

    // Room for the prompt, the answer and a margin of 8 positions.
    // Written without adding to max_tokens, which may be as large as 2^64 - 1.
    const std::uint64_t room =
        context_size < 8 || request.max_tokens > context_size - 8u ? 0 : context_size - 8u - request.max_tokens;
    // With a context of 4096 and at most 512 answer tokens, the room is 3576: a prompt of 3576
    // tokens passes and one of 3577 is refused. A max_tokens above 4088 leaves no room at all.
    if (static_cast<std::uint64_t>(n) > room)
        return fail(fmt::format("the request is too long ({} tokens, room for {})", n, room));

    const bool with_grammar = request.grammar.has_value();
    auto ctx_r = request_context(L, model, cache, context_size, threads, with_grammar);
    if (!ctx_r) return fail(std::move(ctx_r.error()));
    llama_context* ctx = *ctx_r;

    // Shared prefix with the previous prompt; the last prompt token is always evaluated again.
    std::size_t keep = 0;
    if (with_grammar) {
        const std::size_t shorter = std::min(cache.tokens.size(), tokens.size());
        while (keep < shorter && cache.tokens[keep] == tokens[keep]) ++keep;
        // An old prompt sharing 90 tokens with a new one of 120 keeps 90 and decodes 30. An
        // identical prompt of 100 keeps 99, since sampling needs logits from a token decoded now.
        keep = std::min(keep, tokens.size() - 1);
    }
    // Removes everything from position keep on, including the previous answer, which is in the
    // context but not in cache.tokens.
    if (!L.llama_memory_seq_rm(L.llama_get_memory(ctx), 0, static_cast<llama_pos>(keep), -1))
        return fail(with_reason("llama.cpp couldn't clear the context"));

    // Prompt evaluation in one batch.
    Batch batch{&L, L.llama_batch_init(static_cast<std::int32_t>(context_size), 0, 1)};
    const std::int32_t count = n - static_cast<std::int32_t>(keep);
    for (std::int32_t i = 0; i < count; ++i)
        batch.set(i, tokens[keep + static_cast<std::size_t>(i)], static_cast<llama_pos>(keep) + i, i == count - 1);
    batch.batch.n_tokens = count;
    if (const std::int32_t r = L.llama_decode(ctx, batch.batch); r != 0)
        return fail(with_reason(fmt::format("llama.cpp couldn't evaluate the prompt (code {})", r)));
    // Records the prompt alone; the answer's tokens decoded later are not added, so the next
    // request compares prompt with prompt.
    cache.tokens = tokens;
    if (std::getenv("WRITER_PROMPT_COUNT")) {
        // Test hook: how many prompt tokens were decoded for this request.
        (void)std::fprintf(io.err, "decoded %d prompt tokens\n", count);
        (void)std::fflush(io.err);
    }

    llama_sampler_chain_params chain_params = L.llama_sampler_chain_default_params();
    chain_params.no_perf = false;
    Sampler sampler{&L, L.llama_sampler_chain_init(chain_params)};
    if (auto added = add_samplers(L, vocab, request, sampler); !added) return fail(std::move(added.error()));
    if (auto answered = generate_answer(L, ctx, vocab, request, sampler, batch, n, io); !answered)
        return fail(std::move(answered.error()));

    if (request.timing || std::getenv("WRITER_TIMING")) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        (void)std::fprintf(io.err, "took %lld ms\n", static_cast<long long>(ms));
        (void)std::fflush(io.err);
    }
    // Reached only after a complete answer. The leading newline puts the marker on a line of its
    // own even when the text does not end with one.
    write_out(io.out, fmt::format("\n{}\n", end_marker));
    return {};
}

}  // namespace writer

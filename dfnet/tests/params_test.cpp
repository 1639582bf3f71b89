#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "dfnet/params.hpp"
#include "dfnet/tests/standin.hpp"

namespace {

using dfnet::DfnetParams;

// A gzip tar archive of the given members, written in memory.
std::vector<std::uint8_t> make_archive(const std::vector<std::pair<std::string, std::string>>& members) {
    // The packed archive has to fit into this 1 MiB. The members come as a list of pairs, not a
    // map, so a name may occur twice and the order is kept.
    std::vector<std::uint8_t> out(1 << 20);
    std::size_t used = 0;
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_ustar(a);
    archive_write_open_memory(a, out.data(), out.size(), &used);
    for (const auto& [name, data] : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        // The size belongs to the member's header, so it has to be set before the header is
        // written and must match the data that follows.
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    // Closing writes out what the compressor still holds and brings `used` up to date, so the cut
    // to size has to wait for it.
    archive_write_close(a);
    archive_write_free(a);
    out.resize(used);
    return out;
}

// Global because the log sink is a plain function that receives no context of the caller's. A test
// that reads it clears it first.
std::vector<std::string> g_records;
void record_sink(dfnet::LogLevel, const std::string& text) { g_records.push_back(text); }

TEST(ModelArchive, ReadsTheGeneratedArchiveWithItsConfiguration) {
    auto dir = dfnet_test::standin_dir();
    auto p = DfnetParams::from_archive(dfnet_test::read_bytes(dir / "identity.tar.gz"));
    ASSERT_TRUE(p) << p.error().text;
    // The member must come out byte for byte as the loose file next to the archive.
    EXPECT_EQ(p->enc_onnx, dfnet_test::read_bytes(dir / "enc.onnx"));
    EXPECT_FALSE(p->erb_dec_onnx.empty());
    EXPECT_FALSE(p->df_dec_onnx.empty());
    const auto& c = p->config;
    EXPECT_EQ(*dfnet::config_unsigned(c, "df", "sr"), 48000u);
    EXPECT_EQ(*dfnet::config_unsigned(c, "df", "fft_size"), 960u);
    EXPECT_EQ(*dfnet::config_unsigned(c, "deepfilternet", "conv_ch"), 64u);
    EXPECT_EQ(*dfnet::config_unsigned_df_fallback(c, "df_order"), 5u);
    EXPECT_FLOAT_EQ(*dfnet::config_norm_alpha(c), 0.99f);
}

TEST(ModelArchive, MatchesMembersByTheirLastPathComponent) {
    g_records.clear();
    dfnet::set_log_sink(dfnet::LogLevel::Debug, record_sink);
    // "model/enc.onnx" is taken for its last component, but that component has to match in full:
    // "enc.onnx.bak" is reported and left out.
    auto p = DfnetParams::from_archive(make_archive({{"model/enc.onnx", "AB"},
                                                     {"enc.onnx.bak", "zz"},
                                                     {"x/erb_dec.onnx", "1"},
                                                     {"y/erb_dec.onnx", "2"},
                                                     {"config.ini", "[df]\nsr = 1\n"},
                                                     {"config.ini", "[df]\nsr = 2\n"},
                                                     {"version.txt", "v7"}}));
    // The sink is removed before the assertions, so a failing one cannot leave it recording for
    // later tests.
    dfnet::set_log_sink(dfnet::LogLevel::Off, nullptr);
    ASSERT_TRUE(p) << p.error().text;
    EXPECT_EQ(std::string(p->enc_onnx.begin(), p->enc_onnx.end()), "AB");
    EXPECT_EQ(std::string(p->erb_dec_onnx.begin(), p->erb_dec_onnx.end()), "12");  // both copies, joined
    // The archive has no df_dec.onnx, and reading it succeeds all the same: an absent member stays
    // empty at this stage.
    EXPECT_TRUE(p->df_dec_onnx.empty());
    EXPECT_EQ(*p->config.find("df", "sr"), "2");  // the later configuration replaces the first
    EXPECT_NE(std::ranges::find(g_records, "Found non-matching item in model tar file: \"enc.onnx.bak\""),
              g_records.end());
    EXPECT_NE(std::ranges::find(g_records, "Loading model with id: v7"), g_records.end());
}

TEST(ModelArchive, BrokenArchivesGiveTheirErrorSentences) {
    std::vector<std::uint8_t> garbage(4000, 0x5a);
    auto g = DfnetParams::from_archive(garbage);
    ASSERT_FALSE(g);
    EXPECT_TRUE(g.error().text.starts_with("Could not extract models from tar file.")) << g.error().text;
    EXPECT_FALSE(g.error().fault);

    auto good = make_archive({{"config.ini", "[df]\nsr = 1\n"}, {"enc.onnx", std::string(300000, 'x')}});
    // Cut in the middle of the gzip stream, so the reader meets a sound beginning and then runs
    // out of data.
    good.resize(good.size() / 2);
    auto t = DfnetParams::from_archive(good);
    ASSERT_FALSE(t);
    EXPECT_FALSE(t.error().fault);

    // The section's bracket is never closed.
    auto bad_ini = DfnetParams::from_archive(make_archive({{"config.ini", "[df\nsr = 1\n"}}));
    ASSERT_FALSE(bad_ini);
    EXPECT_TRUE(bad_ini.error().text.starts_with("Could not load config from tar file.")) << bad_ini.error().text;

    // These two bytes are not valid UTF-8. Unlike the damaged archives above, an unreadable
    // version text counts as a fault.
    auto bad_version = DfnetParams::from_archive(make_archive({{"version.txt", "\xff\xfe"}}));
    ASSERT_FALSE(bad_version);
    EXPECT_TRUE(bad_version.error().fault);
}

// A small archive that unpacks to far more than a model, or holds a crowd of entries: refused with
// a sentence once the cap is passed, before the memory it claims is taken.
TEST(ModelArchive, AnArchivePastItsCapsIsRefusedWithASentence) {
    // 100 MiB of zeros in one member packs into about 100 KB.
    std::vector<std::uint8_t> bomb(4 << 20);
    std::size_t used = 0;
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_ustar(a);
    archive_write_open_memory(a, bomb.data(), bomb.size(), &used);
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "enc.onnx");
    // 104857600 bytes, declared in the header and then written as 100 blocks of 1 MiB, so the
    // member is complete and its size is the one thing wrong with it.
    const std::size_t huge = 100u << 20;
    archive_entry_set_size(e, static_cast<la_int64_t>(huge));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    const std::vector<char> zeros(1 << 20, 0);
    for (std::size_t done = 0; done < huge; done += zeros.size()) archive_write_data(a, zeros.data(), zeros.size());
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
    bomb.resize(used);
    // Makes sure the archive itself is small: the refusal must come from what it unpacks to, not
    // from its own length.
    ASSERT_LT(bomb.size(), 2u << 20);
    auto big = DfnetParams::from_archive(bomb);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().text, dfnet::kModelArchiveTooLargeText);
    EXPECT_FALSE(big.error().fault);  // a sentence for the person, not "stopped unexpectedly"

    std::vector<std::pair<std::string, std::string>> crowd;
    // The `<=` gives one entry more than the cap. The entries are empty, so it is their number and
    // not their size that is refused.
    for (std::size_t i = 0; i <= dfnet::kModelArchiveMaxEntries; ++i) crowd.emplace_back("x" + std::to_string(i), "");
    auto many = DfnetParams::from_archive(make_archive(crowd));
    ASSERT_FALSE(many);
    EXPECT_EQ(many.error().text, dfnet::kModelArchiveTooLargeText);

    // The same archive as the stored model: load() says the same sentence.
    const auto file = std::filesystem::temp_directory_path() / ("dfnet-bomb-" + std::to_string(::getpid()) + ".tar.gz");
    {
        // The block closes the stream, and so flushes it, before load() reads the file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
    }
    setenv("KORVANE_DFNET_MODEL", file.c_str(), 1);
    auto loaded = DfnetParams::load();
    unsetenv("KORVANE_DFNET_MODEL");
    // Variable and file are both gone before the assertions, so a failing check leaves neither
    // behind.
    std::filesystem::remove(file);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().text, dfnet::kModelArchiveTooLargeText);
}

TEST(ModelArchive, AMissingArchiveIsAPlainSentence) {
    setenv("KORVANE_DFNET_MODEL", "/nonexistent/DeepFilterNet3_onnx.tar.gz", 1);
    auto p = DfnetParams::load();
    unsetenv("KORVANE_DFNET_MODEL");
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().text, "The voice clean-up model is missing.");
    EXPECT_FALSE(p.error().fault);
}

TEST(ModelConfig, FallbacksParseErrorsAndFaults) {
    auto doc = *dfnet::parse_ini(
        "[df]\nsr = 48000\nhop_size = 480\nnorm_alpha = 0.95\nnb_erb = 32x\nbig = +18446744073709551616\n"
        "[deepfilternet]\ndf_order = 7\n[other]\nnorm_alpha = abc\n");
    // [df] has no df_order here, so the 7 is found in [deepfilternet].
    EXPECT_EQ(*dfnet::config_unsigned_df_fallback(doc, "df_order"), 7u);
    EXPECT_FLOAT_EQ(*dfnet::config_norm_alpha(doc), 0.95f);
    // The trailing letter spoils the whole number; the 32 before it is not used.
    EXPECT_EQ(dfnet::config_unsigned(doc, "df", "nb_erb").error().text, "invalid digit found in string");
    EXPECT_FALSE(dfnet::config_unsigned(doc, "df", "nb_erb").error().fault);
    // The value is 2^64, one more than 64 unsigned bits can hold. A leading plus is accepted, so
    // the complaint is about the size and not about a digit.
    EXPECT_EQ(dfnet::config_unsigned(doc, "df", "big").error().text, "number too large to fit in target type");
    EXPECT_EQ(dfnet::config_float(doc, "other", "norm_alpha").error().text, "invalid float literal");
    // A key missing from a section, a missing section and a key found in neither place of the
    // fallback are faults, while the badly written value above is not.
    EXPECT_TRUE(dfnet::config_unsigned(doc, "df", "fft_size").error().fault);
    EXPECT_TRUE(dfnet::config_unsigned(doc, "train", "model").error().fault);
    EXPECT_TRUE(dfnet::config_unsigned_df_fallback(doc, "df_lookahead").error().fault);
}

TEST(ModelConfig, NormAlphaFromTau) {
    // A hop lasts 480 / 48000 = 0.01 s, and exp(-0.01 / 1) is about 0.99005; the result expected
    // is the rounded 0.99.
    EXPECT_FLOAT_EQ(dfnet::norm_alpha_from_tau(48000, 480, 1.0f), 0.99f);
    // A time constant so long that x rounds to 1 at every precision still ends.
    EXPECT_LE(dfnet::norm_alpha_from_tau(48000, 480, 1e12f), 1.0f);
}

}  // namespace

#include "platform/FftWisdom.h"

#include "platform/Dft.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small length measures in a few milliseconds.
constexpr int kLength = 64;

// Whether the library's wisdom holds measured plans for kLength.
bool wisdomKnowsTheLength()
{
    return Dft::create(kLength, Dft::Planning::WisdomOrEstimate)->measured();
}

class FftWisdomTest : public ::testing::Test {
protected:
    void SetUp() override { FftWisdom::forget(); }
    void TearDown() override { FftWisdom::forget(); }

    // A file with measured wisdom for kLength, made and then forgotten by the library.
    std::string savedWisdom()
    {
        EXPECT_TRUE(Dft::create(kLength, Dft::Planning::Measure)->measured());
        const std::string path = folder_.file("plans.wisdom");
        std::string error;
        EXPECT_TRUE(FftWisdom::save(path, &error)) << error;
        FftWisdom::forget();
        return path;
    }

    ScratchFolder folder_;
};

}  // namespace

TEST_F(FftWisdomTest, SavedThenLoaded_GivesMeasuredPlansWithoutMeasuring)
{
    const std::string path = savedWisdom();
    EXPECT_FALSE(wisdomKnowsTheLength());
    EXPECT_FALSE(folder_.exists("plans.wisdom.NEW"));
    const std::string text = ScratchFolder::readPath(path);
    EXPECT_EQ(text.rfind("ZorvikRurez FFT wisdom\nlibrary " + FftWisdom::libraryVersion() + "\n(fftw", 0), 0u) << text;

    const FftWisdom::LoadResult result = FftWisdom::load(path);
    EXPECT_EQ(result.outcome, FftWisdom::Outcome::Loaded);
    EXPECT_EQ(result.message, "");
    EXPECT_TRUE(wisdomKnowsTheLength());
}

TEST_F(FftWisdomTest, MissingFile_IsTheFirstStartWithoutMessage)
{
    const FftWisdom::LoadResult result = FftWisdom::load(folder_.file("none.wisdom"));
    EXPECT_EQ(result.outcome, FftWisdom::Outcome::NoFile);
    EXPECT_EQ(result.message, "");
}

TEST_F(FftWisdomTest, BadFiles_AreIgnoredWithAMessageAndChangeNothing)
{
    const std::string good = ScratchFolder::readPath(savedWisdom());
    const std::string header = "ZorvikRurez FFT wisdom\nlibrary " + FftWisdom::libraryVersion() + "\n";
    const std::string library = good.substr(header.size());
    struct Case {
        const char* name;
        std::string bytes;
        FftWisdom::Outcome outcome;
    };
    const Case cases[] = {
        {"empty", "", FftWisdom::Outcome::Unreadable},
        {"binary", std::string("\x00\x01\xff\xfe", 4), FftWisdom::Outcome::Unreadable},
        {"library text without our header", library, FftWisdom::Outcome::Unreadable},
        {"header only", "ZorvikRurez FFT wisdom\n", FftWisdom::Outcome::Unreadable},
        {"cut in the middle", good.substr(0, good.size() / 2), FftWisdom::Outcome::Unreadable},
        {"library text garbled", header + "(fftw-3.3.10 fftwf_wisdom #x1 garbage", FftWisdom::Outcome::Unreadable},
        {"another library version", "ZorvikRurez FFT wisdom\nlibrary fftw-3.3.8-sse2\n" + library,
         FftWisdom::Outcome::OtherVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write("bad.wisdom", c.bytes);
        const FftWisdom::LoadResult result = FftWisdom::load(folder_.file("bad.wisdom"));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_NE(result.message.find(folder_.file("bad.wisdom")), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("the plans are measured again"), std::string::npos) << result.message;
        EXPECT_FALSE(wisdomKnowsTheLength());
    }

    std::filesystem::create_directory(folder_.file("folder.wisdom"));
    EXPECT_EQ(FftWisdom::load(folder_.file("folder.wisdom")).outcome, FftWisdom::Outcome::Unreadable);
}

// What stands under the file's name may be no file at all: a pipe (a read would wait for a
// writer for ever), a link to an endless device, or a file far too large. None is read; each is
// refused in one line and the plans are measured again.
TEST_F(FftWisdomTest, PipesDevicesAndHugeFiles_AreRefusedWithoutReadingThem)
{
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe.wisdom", "is not a regular file or could not be read"},
        {"zero.wisdom", "is not a regular file or could not be read"},
        {"huge.wisdom", "is larger than 8 MiB"},
        {"folder.wisdom", "is a folder"},
    };
    ASSERT_EQ(::mkfifo(folder_.file("pipe.wisdom").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder_.file("zero.wisdom"));
    folder_.write("huge.wisdom", "ZorvikRurez FFT wisdom\n");
    std::filesystem::resize_file(folder_.file("huge.wisdom"), (8u << 20) + 1);
    std::filesystem::create_directory(folder_.file("folder.wisdom"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FftWisdom::LoadResult result = FftWisdom::load(folder_.file(c.name));
        EXPECT_EQ(result.outcome, FftWisdom::Outcome::Unreadable);
        EXPECT_EQ(result.message, "The FFT plans file " + folder_.file(c.name) + " " + c.reason
                                      + "; the plans are measured again.");
    }
}

TEST_F(FftWisdomTest, AnotherVersion_NamesBothVersions)
{
    folder_.write("old.wisdom", "ZorvikRurez FFT wisdom\nlibrary fftw-3.3.8-sse2\n(fftw-3.3.8 fftwf_wisdom)\n");
    const FftWisdom::LoadResult result = FftWisdom::load(folder_.file("old.wisdom"));
    EXPECT_EQ(result.message, "The FFT plans file " + folder_.file("old.wisdom") + " was written by fftw-3.3.8-sse2, not by the "
                                  + FftWisdom::libraryVersion() + " in use; the plans are measured again.");
}

TEST_F(FftWisdomTest, FailedSave_LeavesTheOldFileAndNoTemporary)
{
    const std::string path = savedWisdom();
    const std::string before = ScratchFolder::readPath(path);
    // A folder in the way of the temporary file: it can be neither removed nor written.
    std::filesystem::create_directory(path + ".NEW");
    folder_.write("plans.wisdom.NEW/keep", "x");
    // The error is the system's reason, which the start's report puts beside the file's name.
    std::string error;
    EXPECT_FALSE(FftWisdom::save(path, &error));
    EXPECT_EQ(error, std::strerror(EISDIR));
    EXPECT_EQ(ScratchFolder::readPath(path), before);

    EXPECT_FALSE(FftWisdom::save(folder_.file("no/such/folder/plans.wisdom"), &error));
    EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST_F(FftWisdomTest, StaleTemporaryFromAnInterruptedSave_IsReplaced)
{
    const std::string path = folder_.file("plans.wisdom");
    folder_.write("plans.wisdom.NEW", "half a file from a crash");
    ASSERT_TRUE(FftWisdom::save(path));
    EXPECT_FALSE(folder_.exists("plans.wisdom.NEW"));
    EXPECT_EQ(FftWisdom::load(path).outcome, FftWisdom::Outcome::Loaded);
}

TEST_F(FftWisdomTest, LengthOfTheChirpZTransform_KeepsItsMeasuredPlansInTheFile)
{
    // 2 * 37: the library would run it only with buffers from the heap, so the layer runs it
    // through a convolution of its own, whose plans are kept like any other.
    constexpr int length = 74;
    const auto known = [] { return Dft::create(length, Dft::Planning::WisdomOrEstimate)->measured(); };
    EXPECT_FALSE(known());
    const std::unique_ptr<Dft> dft = Dft::create(length, Dft::Planning::Estimate);
    ASSERT_NE(dft, nullptr);
    EXPECT_FALSE(dft->measured());
    EXPECT_TRUE(dft->measure());
    EXPECT_TRUE(dft->measured());
    EXPECT_TRUE(known());

    const std::string path = folder_.file("plans.wisdom");
    ASSERT_TRUE(FftWisdom::save(path));
    FftWisdom::forget();
    EXPECT_FALSE(known());
    EXPECT_EQ(FftWisdom::load(path).outcome, FftWisdom::Outcome::Loaded);
    EXPECT_TRUE(known());
}

// Odd files where the program expects its own: numbers that are not finite in the configuration, a FIFO or a
// folder as the parts catalogue, and what a killed save left behind at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "shell/Configuration.h"
#include "shell/DuploCatalogue.h"
#include "shell/SessionFixture.h"
#include "shell/Startup.h"

namespace tessarium::testing {
namespace {

class HostileFiles : public SessionTest {
protected:
    void WriteConfig(const std::string& text) {
        std::filesystem::create_directories(root / "data" / "Settings");
        std::ofstream(root / "data" / "Settings" / "LegoConfig.ini") << text;
    }
};

TEST_F(HostileFiles, NonFiniteNumbersInTheConfigurationGiveTheDefaults) {
    for (const char* value : {"nan", "-nan", "inf", "-inf", "1e400"}) {
        SCOPED_TRACE(value);
        WriteConfig(std::string("[Settings]\nTilesHorizontal=") + value + "\nBrickDepth=" + value +
                    "\nShadeDepth=" + value + "\nSizeMultiplier=" + value + "\n");
        Session s;
        InitSession(s, ui);
        ASSERT_TRUE(ReadConfiguration(s));
        EXPECT_EQ(s.controls.studsAcross, 96);
        EXPECT_EQ(s.controls.depthIntensity, 5);
        EXPECT_EQ(s.controls.shadeDepth, 8);
        EXPECT_EQ(s.controls.outputMultiplier, 20);
    }
}

TEST_F(HostileFiles, ACatalogueThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = (root / "catalogue.csv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Were the FIFO opened for reading, the open would wait for a writer: this keeps offering one, so a
    // reader that blocks is released (and reads an empty catalogue) instead of hanging the test.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::string message;
    try {
        LoadDuploCatalogueCsv(fifo);
    } catch (const PlatformError& error) {
        message = error.what();
    }
    done = true;
    writer.join();
    EXPECT_EQ(message, "Cannot read \"" + fifo + "\": it is not a regular file");
    try {
        LoadDuploCatalogueCsv(root.string());
        ADD_FAILURE() << "a folder was read as a catalogue";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("is a folder"), std::string::npos) << error.what();
    }
}

TEST_F(HostileFiles, StartUpRemovesWhatKilledSavesLeftBehind) {
    const std::filesystem::path results = root / "results";
    WriteConfig("[Directories]\nResultFolder=" + results.string() + "\n");
    const std::vector<std::filesystem::path> stale = {
        root / "work" / ".studs~.bmp.tessarium-tmp-AbC123",
        results / ".astronaut_result.jpg.tessarium-tmp-x9Y8z7",
        root / "data" / "Settings" / ".LegoConfig.ini.tessarium-tmp-000aaa",
    };
    const std::filesystem::path foreign = results / ".notes.txt.abcdef";
    for (const auto& path : stale) std::ofstream(path) << "half";
    std::ofstream(foreign) << "someone else's";
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const auto& path : stale) std::filesystem::last_write_time(path, old);
    std::filesystem::last_write_time(foreign, old);

    Session s;
    InitSession(s, ui);
    CreateMainWindowState(s, s.folders);
    for (const auto& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(foreign));
}

}  // namespace
}  // namespace tessarium::testing

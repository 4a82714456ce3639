// The web build's storage over localStorage (here Node's stand-in for it, tests/web/
// node-storage.js): the Storage contract's write, read and remove, any bytes kept as they were,
// a full store and a refusing browser reported with the file's name while the file keeps what it
// held, and the preferences saved through it read back by the next run.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/web/WebStorage.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Preferences.h"

namespace {

using engine::StorageRead;

// Each test gets a fresh fixture, and the constructor empties localStorage so that nothing written
// by an earlier test is seen.
struct WebStorageTest : ::testing::Test {
    WebStorageTest() { EM_ASM(globalThis.localStorage.clear()); }
    // Runs even when an ASSERT has ended the test early, so a replaced localStorage or setItem
    // does not reach the next test.
    ~WebStorageTest() override {
        // Undo what a test did to the stand-in.
        EM_ASM({
            if (globalThis.harbourRealStorage) {
                // This has to come before localStorage is read below, since the replaced getter
                // throws on access. Redefining works because the test made the property
                // configurable.
                Object.defineProperty(
                    globalThis, 'localStorage',
                    {value : globalThis.harbourRealStorage, configurable : true, writable : true});
                delete globalThis.harbourRealStorage;
            }
            const s = globalThis.localStorage;
            if (s.harbourSetItem) {
                s.setItem = s.harbourSetItem;
                delete s.harbourSetItem;
            }
            s.clear();
        });
    }
    harbour::WebStorage store;
};

TEST_F(WebStorageTest, FilesAreWrittenReadReplacedAndRemovedByName) {
    EXPECT_EQ(store.Read("prefs.json").state, StorageRead::State::Missing);
    ASSERT_TRUE(store.Write("prefs.json", "first"));
    std::string binary;
    // All 256 byte values, so a conversion that stops at NUL or treats the bytes as UTF-8 would
    // show.
    for (int b = 0; b < 256; ++b) binary.push_back(static_cast<char>(b));  // NUL, high bytes
    ASSERT_TRUE(store.Write("record.bin", binary));
    EXPECT_EQ(store.Read("prefs.json").data, "first");
    EXPECT_EQ(store.Read("record.bin").data, binary);
    ASSERT_TRUE(store.Write("prefs.json", ""));
    // A file written empty is still found, which sets it apart from one that is missing.
    const StorageRead empty = store.Read("prefs.json");
    EXPECT_TRUE(empty.Found());
    EXPECT_EQ(empty.data, "");
    ASSERT_TRUE(store.Remove("prefs.json"));
    EXPECT_EQ(store.Read("prefs.json").state, StorageRead::State::Missing);
    EXPECT_TRUE(store.Remove("prefs.json"));  // removing what is not there succeeds
    const std::string large(300000, 'x');     // past any one call's chunk
    ASSERT_TRUE(store.Write("large.txt", large));
    EXPECT_EQ(store.Read("large.txt").data, large);
    // Each byte is kept as one character under the file's name with the harbour: prefix, so 256
    // bytes make a string of length 256.
    EXPECT_EQ(EM_ASM_INT(return globalThis.localStorage.getItem('harbour:record.bin').length), 256);
}

// A refused name reads as Failed, not Missing, and removing it fails too, although removing a
// plain name that holds nothing succeeds.
TEST_F(WebStorageTest, NamesThatAreNotPlainFileNamesAreRefused) {
    for (const char* name : {"", ".", "..", "a/b", "../prefs.json"}) {
        SCOPED_TRACE(name);
        const auto w = store.Write(name, "x");
        EXPECT_FALSE(w.ok);
        EXPECT_NE(w.error.find("not a plain file name"), std::string::npos) << w.error;
        EXPECT_EQ(store.Read(name).state, StorageRead::State::Failed);
        EXPECT_FALSE(store.Remove(name).ok);
    }
}

TEST_F(WebStorageTest, AFullStoreFailsTheWriteAndTheFileKeepsWhatItHeld) {
    ASSERT_TRUE(store.Write("prefs.json", "kept"));
    // Only setItem is replaced, so reading still works and can show what the file holds after the
    // failed write. The original is put aside for the destructor.
    EM_ASM({
        const s = globalThis.localStorage;
        s.harbourSetItem = s.setItem;
        s.setItem = function() {
            const e = new Error('the quota has been exceeded');
            e.name = 'QuotaExceededError';
            throw e;
        };
    });
    const auto w = store.Write("prefs.json", "lost");
    EXPECT_FALSE(w.ok);
    // Neither the name nor the message of the thrown error contains "full", so the word has to
    // come from the store's own report.
    EXPECT_NE(w.error.find("full"), std::string::npos) << w.error;
    EXPECT_NE(w.error.find("prefs.json"), std::string::npos) << w.error;
    EXPECT_EQ(store.Read("prefs.json").data, "kept");
}

TEST_F(WebStorageTest, ABrowserThatRefusesStorageIsReportedNotTakenAsNothingSaved) {
    ASSERT_TRUE(store.Write("prefs.json", "kept"));
    // The getter throws as soon as localStorage is touched, before any method of it can be called.
    // The real object is put aside first, while it can still be reached.
    EM_ASM({
        globalThis.harbourRealStorage = globalThis.localStorage;
        Object.defineProperty(globalThis, 'localStorage', {
            configurable: true,
            get() {
                const e = new Error('access denied');
                e.name = 'SecurityError';
                throw e;
            },
});
});
const StorageRead r = store.Read("prefs.json");
// Failed and not Missing: taken as missing, the saved preferences would look like a first run.
EXPECT_EQ(r.state, StorageRead::State::Failed);
EXPECT_NE(r.error.find("prefs.json"), std::string::npos) << r.error;
EXPECT_FALSE(store.Write("prefs.json", "x").ok);
EXPECT_FALSE(store.Remove("prefs.json").ok);
}

TEST_F(WebStorageTest, AKeyThatHoldsNoFileOfTheGameFailsTheRead) {
    // These two characters have codes above 255, so they cannot stand for bytes the store wrote.
    // The value goes in directly, past the store.
    EM_ASM(globalThis.localStorage.setItem('harbour:prefs.json', '\u65e5\u672c'));
    const StorageRead r = store.Read("prefs.json");
    EXPECT_EQ(r.state, StorageRead::State::Failed);
    EXPECT_NE(r.error.find("harbour:prefs.json"), std::string::npos) << r.error;
}

// A headless run whose storage is the web's: what the game saves goes where the page keeps it.
class WebStoragePlatform : public engine::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;
    // The engine asks the platform for its storage, so this override is what sends the saved
    // preferences to localStorage.
    engine::Storage& GetStorage() override { return web; }
    harbour::WebStorage web;
};

TEST_F(WebStorageTest, PreferencesSavedInOneRunAreReadByTheNext) {
    // Every call makes a new platform with a new WebStorage, so the second run does not share the
    // first one's storage object.
    auto start = [] {
        engine::HeadlessSettings settings;
        settings.storageFolder = "/unused";
        engine::RunSettings run;
        run.platform = std::make_shared<WebStoragePlatform>(settings);
        run.randomSeed = 1;
        engine::Engine::Start(run);
    };
    start();
    engine::Preferences::SetString("LanguageSetting", "Japanese");
    engine::Preferences::SetFloat("VolumeMusic", 0.5f);
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Engine::Stop();
    // The fixture's own store sees the file as well, because both work on the same localStorage.
    EXPECT_TRUE(store.Read("prefs.json").Found());

    start();
    // The fallbacks, an empty string and 1, differ from the saved values, so a preference that was
    // not read back fails the test.
    EXPECT_EQ(engine::Preferences::GetString("LanguageSetting", ""), "Japanese");
    EXPECT_EQ(engine::Preferences::GetFloat("VolumeMusic", 1), 0.5f);
    engine::Engine::Stop();
}

}  // namespace

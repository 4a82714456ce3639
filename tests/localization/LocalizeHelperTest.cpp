// Localised labels: a LocalizeHelper beside a Text label, and the R.localize accessors.
#include <gtest/gtest.h>

#include "TempContent.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "localization/Locale.h"
#include "localization/Localization.h"
#include "localization/LocalizeHelper.h"
#include "localization/R.h"

using namespace Velkor::Localization;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using engine::SystemLanguage;
using engine::Text;

namespace {

using loctest::WithContent;

// Checks how a LocalizeHelper turns a key into the text of the label beside it, inside a headless
// engine run whose string tables are written to a temporary folder. Most tests build a label with
// Make, call run.Step() so that the helper's start translates it, then compare the text or the
// captured log. The content root is declared before the run because the run's initializer reads
// it; members are destroyed in reverse, so the run ends before the folder is removed.
struct LabelTest : ::testing::Test {
    loctest::TempContent content;
    engine::HeadlessRun run{WithContent(content)};

    LabelTest() {
        // The run already exists at this point, so the tests depend on the tables being read at a
        // lookup, not when the run is built.
        content.Write("Localization/en/localize.csv",
                      "key,text\nplay,Play\nstore,Store\nbattle,Battle\nlibrary,Library\n"
                      "artifact,Artifact\nwatch,watch a video to skip\nstreet,Straße\n");
        // French has "no_ads", which English lacks, and both have "play"; the language tests rely
        // on that difference.
        content.Write("Localization/fr/localize.csv", "key,text\nplay,Jouer\nno_ads,Sans pub\n");
    }

    // Plain pointers to what Make created; the struct owns and frees nothing.
    struct Label {
        SceneObject* object;
        Text* text;
        LocalizeHelper* helper;
    };
    // A label object with a Text holding `shown` and a helper with `key` and `caseSelect`.
    Label Make(const std::string& shown, const std::string& key,
               TextCaseComponent caseSelect = TextCaseComponent::None) {
        auto& o = SceneObject::Create("Label");
        auto& text = o.AddComponent<Text>();
        text.SetText(shown);
        // The settings are filled in after AddComponent, which works because a helper translates
        // at its start during the next step, not when it is added.
        auto& helper = o.AddComponent<LocalizeHelper>();
        helper.Key = key;
        helper.caseSelect = caseSelect;
        return {&o, &text, &helper};
    }
};

}  // namespace

TEST_F(LabelTest, ALabelWithoutAKeyTranslatesItsOwnTextAndKeepsThatKey) {
    auto label = Make("play", "");
    run.Step();
    EXPECT_EQ(label.text->GetText(), "Play");
    // With an empty Key the helper took the label's text as its key before replacing that text.
    EXPECT_EQ(label.helper->Key, "play");
    label.helper->SetEnabled(false);
    label.helper->SetEnabled(true);
    EXPECT_EQ(label.text->GetText(), "Play");  // still the key "play", not the text "Play"
}

TEST_F(LabelTest, TheCaseSelectedShapesFoundTextsOnly) {
    struct Case {
        const char* key;
        TextCaseComponent caseSelect;
        const char* shown;
    };
    // Upper case can lengthen a text: the one letter ß becomes SS, so "Straße" with six letters
    // ends as "STRASSE" with seven.
    const Case cases[] = {
        {"watch", TextCaseComponent::None, "watch a video to skip"},
        {"watch", TextCaseComponent::UpperCase, "WATCH A VIDEO TO SKIP"},
        {"street", TextCaseComponent::UpperCase, "STRASSE"},
        {"play", TextCaseComponent::LowerCase, "play"},
        {"watch", TextCaseComponent::CamelCase, "Watch A Video To Skip"},
        // A missing key shows its marker as it stands, whatever the case selected.
        {"missing_key", TextCaseComponent::UpperCase, "#localize_missing_key"},
        {"missing_key", TextCaseComponent::LowerCase, "#localize_missing_key"},
    };
    std::vector<std::pair<const Case*, Text*>> labels;
    for (const Case& c : cases) labels.emplace_back(&c, Make("", c.key, c.caseSelect).text);
    LogCapture log;
    run.Step();
    for (auto& [c, text] : labels) EXPECT_EQ(text->GetText(), c->shown) << c->key;
    // Two rows use the missing key, and each of those labels logs its own failed lookup.
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: localize-missing_key "), 2);
}

TEST_F(LabelTest, EnablingBeforeTheStartDoesNotAskTheCatalogue) {
    auto label = Make("untouched", "absent");
    label.helper->SetEnabled(false);
    label.helper->SetEnabled(true);
    // The capture begins after a first off and on, so the count below covers the second pair; the
    // text check covers both.
    LogCapture log;
    label.helper->SetEnabled(false);
    label.helper->SetEnabled(true);
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist"), 0);
    EXPECT_EQ(label.text->GetText(), "untouched");
    run.Step();
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: localize-absent "), 1);
    EXPECT_EQ(label.text->GetText(), "#localize_absent");
    run.Step();
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist"), 1);  // the start translates once
}

TEST_F(LabelTest, AnEnabledLabelKeepsItsTextAcrossALanguageChangeUntilReEnabled) {
    auto label = Make("", "play");
    run.Step();
    EXPECT_EQ(label.text->GetText(), "Play");
    // A language change is not pushed to labels that are already showing; they translate again
    // only when enabled.
    Localization::Current().SetLocalCultureInfo(
        Locale::GetCultureInfoByLanguage(SystemLanguage::French));
    run.Step();
    EXPECT_EQ(label.text->GetText(), "Play");
    // Switching the whole object off and on re-enables its helper, which then looks "play" up in
    // French.
    label.object->SetActive(false);
    label.object->SetActive(true);
    EXPECT_EQ(label.text->GetText(), "Jouer");
}

TEST_F(LabelTest, AHelperWithNothingToTranslateDoesNothing) {
    auto& bare = SceneObject::Create("Bare");
    bare.AddComponent<LocalizeHelper>();
    // This one has a label, but neither a key nor a text that could serve as one.
    auto empty = Make("", "");
    LogCapture log;
    run.Step();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(empty.text->GetText(), "");
    // The table was not even loaded, so the helpers returned before any lookup.
    EXPECT_FALSE(Localization::Current().Provider().IsContain("localize"));
}

TEST_F(LabelTest, AHelperWithAKeyButNoLabelWarnsAndCarriesOn) {
    auto& o = SceneObject::Create("Orphan");
    o.AddComponent<LocalizeHelper>().Key = "play";
    LogCapture log;
    run.Step();
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "LocalizeHelper on 'Orphan' has the key 'play' but no Text label"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(LabelTest, APushedValueIsShownLikeATranslation) {
    auto label = Make("", "store", TextCaseComponent::UpperCase);
    run.Step();
    // A pushed value replaces the lookup but still passes through the selected case.
    label.helper->SetValue("Boutique");
    EXPECT_EQ(label.text->GetText(), "BOUTIQUE");
    // An empty value counts as missing: the marker is built from the key and is not upper-cased.
    label.helper->SetValue("");
    EXPECT_EQ(label.text->GetText(), "#localize_store");
}

TEST_F(LabelTest, LabelsComeFromContentWithTheirSettings) {
    // The helper's fields name no key, so the label's own text "play" becomes the key.
    content.Write("Prefabs/Screens/Label.json",
                  R"({ "objects": [ { "id": 1, "name": "Title", "components": [
        { "type": "Text", "fields": { "text": "play", "fontSize": 48,
          "color": { "r": 1, "g": 0.5, "b": 0, "a": 0.75 }, "alignment": "UpperLeft" } },
        { "type": "LocalizeHelper", "fields": { "caseSelect": "UpperCase" } } ] } ] })");
    auto prefab = engine::Assets::Load<engine::Prefab>("Prefabs/Screens/Label");
    ASSERT_TRUE(prefab);
    SceneObject& title = prefab->Instantiate();
    auto* text = title.GetComponent<Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->fontSize, 48);
    EXPECT_EQ(text->color, (engine::Color{1, 0.5f, 0, 0.75f}));
    EXPECT_EQ(text->alignment, engine::TextAnchor::UpperLeft);
    // Instantiating leaves the raw text in place; the translation waits for the step.
    EXPECT_EQ(text->GetText(), "play");
    run.Step();
    EXPECT_EQ(text->GetText(), "PLAY");
}

TEST_F(LabelTest, TextCountsItsChanges) {
    auto& text = SceneObject::Create("T").AddComponent<Text>();
    // Counting from the current revision keeps the test independent of what creation adds. Setting
    // "a" twice counts once, so three calls give two changes.
    const auto start = text.Revision();
    text.SetText("a");
    text.SetText("a");
    text.SetText("b");
    EXPECT_EQ(text.Revision(), start + 2);
}

TEST_F(LabelTest, AccessorsAskForTheirOwnKeyOnEveryRead) {
    EXPECT_EQ(R::localize::play(), "Play");
    EXPECT_EQ(R::localize::store(), "Store");
    EXPECT_EQ(R::localize::battle(), "Battle");
    EXPECT_EQ(R::localize::library(), "Library");
    EXPECT_EQ(R::localize::artifact(), "Artifact");
    LogCapture log;
    // An accessor returns an empty string for a missing key, where a label would show the marker.
    EXPECT_EQ(R::localize::no_ads(), "");
    EXPECT_EQ(log.Count(LogLevel::Info, "Key is not exist: localize-no_ads "), 1);

    // The same accessors now give French texts, so they must not keep a value from an earlier
    // read.
    Localization::Current().SetLocalCultureInfo(
        Locale::GetCultureInfoByLanguage(SystemLanguage::French));
    EXPECT_EQ(R::localize::no_ads(), "Sans pub");
    EXPECT_EQ(R::localize::play(), "Jouer");
}

// SerializableDictionary: the map survives the asset serializer through its two lists, and the
// insertion-ordered map beneath it keeps its order.
#include <gtest/gtest.h>

#include "data/SerializableDictionary.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Json.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"

using Velkor::CsvTools::OrderedMap;
using Velkor::CsvTools::StringIntDictionary;
using Velkor::CsvTools::StringStringDictionary;

namespace dicttest {
// A component whose settings hold both dictionary forms, as scene content would.
class Catalogue : public engine::Component {
  public:
    StringStringDictionary texts;
    StringIntDictionary counts;
};
}  // namespace dicttest

// Registers the component's fields under the names that documents use. The document further down
// calls the type Catalogue, without its namespace.
HARBOUR_COMPONENT(dicttest::Catalogue) {
    r.Field("texts", &dicttest::Catalogue::texts);
    r.Field("counts", &dicttest::Catalogue::counts);
}

namespace {

// What the asset serializer does with a record: it stores the registered fields and nothing else.
template <class D>
engine::Json Write(D& dictionary) {
    // Copies the map into the two lists first; only the lists are written, so without this call
    // the output would hold whatever they held before.
    dictionary.OnBeforeSerialize();
    const engine::RecordType* type = engine::Fields::Of<D>();
    engine::Json out = engine::Json::object();
    for (const auto& f : type->fields) {
        using Vk = decltype(dictionary.keys);
        using Vv = decltype(dictionary.values);
        // Ref is given the type of the list itself, taken from the member so that it fits both
        // dictionary forms.
        if (f.name == "keys") out[f.name] = f.template Ref<Vk>(&dictionary);
        if (f.name == "values") out[f.name] = f.template Ref<Vv>(&dictionary);
    }
    return out;
}

// The reverse of Write: sets the two lists through the registered fields, then lets the hook build
// the map from them.
template <class D>
D Read(const engine::Json& json) {
    D dictionary;
    const engine::RecordType* type = engine::Fields::Of<D>();
    for (const auto& f : type->fields) {
        using Vk = decltype(dictionary.keys);
        using Vv = decltype(dictionary.values);
        if (f.name == "keys") f.template Ref<Vk>(&dictionary) = json.at(f.name).template get<Vk>();
        if (f.name == "values")
            f.template Ref<Vv>(&dictionary) = json.at(f.name).template get<Vv>();
    }
    // Has to follow the loop, since the map is built from pairs and needs both lists in place.
    dictionary.OnAfterDeserialize();
    return dictionary;
}

TEST(SerializableDictionary,
     StringStringDictionaryComesBackFromTheSerializerWithItsEntriesInOrder) {
    StringStringDictionary texts;
    texts["play"] = "Play";
    texts["quit"] = "Quit";
    texts["home"] = "Home";
    texts["play"] = "Play!";  // an update keeps the first position
    const engine::Json stored = Write(texts);
    // Comparing the whole text shows that nothing but the two lists is stored, and that the new
    // value of play sits at its first position.
    EXPECT_EQ(stored.dump(), R"({"keys":["play","quit","home"],"values":["Play!","Quit","Home"]})");

    const StringStringDictionary back = Read<StringStringDictionary>(stored);
    ASSERT_EQ(back.size(), 3u);
    // Copied into a vector so that the comparison covers the order of the entries as well as their
    // content.
    std::vector<std::pair<std::string, std::string>> entries(back.begin(), back.end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"play", "Play!"}, {"quit", "Quit"}, {"home", "Home"}}));
}

// The engine's document loader sets the two lists and then calls the after-read hook, so the map
// is usable as soon as the object exists.
TEST(SerializableDictionary, ADocumentLoadedDictionaryHasItsMapRebuilt) {
    engine::HeadlessRun run;
    // The lists are uneven on purpose. texts repeats play, so its three pairs make two entries and
    // the later value, Go, wins. counts has three keys but two values, so c has no partner and is
    // left out.
    const engine::Json document = engine::Json::parse(R"({"objects": [{"id": 1, "name": "Texts",
        "components": [{"type": "Catalogue", "fields": {
            "texts": {"keys": ["play", "quit", "play"], "values": ["Play", "Quit", "Go"]},
            "counts": {"keys": ["a", "b", "c"], "values": [1, 2]}}}]}]})");
    auto& object = engine::Prefab("Tests/Catalogue", document).Instantiate();
    auto* catalogue = object.GetComponent<dicttest::Catalogue>();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->texts.size(), 2u);
    EXPECT_EQ(catalogue->texts.at("play"), "Go");
    EXPECT_EQ(catalogue->texts.at("quit"), "Quit");
    ASSERT_EQ(catalogue->counts.size(), 2u);
    EXPECT_EQ(catalogue->counts.at("b"), 2);
    EXPECT_FALSE(catalogue->counts.ContainsKey("c"));
}

TEST(SerializableDictionary, UnequalListsRestoreTheShorterAndRepeatedKeysTakeTheLaterValue) {
    StringIntDictionary d;
    // Shows that the rebuild starts from an empty map and does not merge into the old one.
    d["stale"] = 1;
    // The pairs are a=1, b=2 and a=3, and c has no value. The repeated key overwrites the first a,
    // which leaves two entries.
    d.keys = {"a", "b", "a", "c"};
    d.values = {1, 2, 3};
    d.OnAfterDeserialize();
    EXPECT_EQ(d.size(), 2u);
    EXPECT_FALSE(d.ContainsKey("stale"));
    EXPECT_FALSE(d.ContainsKey("c"));
    EXPECT_EQ(d.at("a"), 3);
    EXPECT_EQ(d.at("b"), 2);

    // With no values there are no pairs, and the entries of the previous rebuild go as well.
    d.keys = {"x"};
    d.values = {};
    d.OnAfterDeserialize();
    EXPECT_TRUE(d.empty());
}

TEST(SerializableDictionary, BeforeSerializeReplacesTheListsAndNewDictionariesStartEmpty) {
    StringIntDictionary d;
    EXPECT_TRUE(d.keys.empty());
    EXPECT_TRUE(d.values.empty());
    // Leftovers of unequal length: the hook must replace them, not append to them.
    d.keys = {"old"};
    d.values = {9, 9};
    d.Add("one", 1);
    d.OnBeforeSerialize();
    EXPECT_EQ(d.keys, std::vector<std::string>{"one"});
    EXPECT_EQ(d.values, std::vector<int>{1});
}

TEST(OrderedMap, UsualOperationsKeepInsertionOrderAcrossRemoval) {
    OrderedMap<std::string, int> m;
    m.Add("a", 1);
    m.Add("b", 2);
    m.Add("c", 3);
    // Add throws on a key that exists and TryAdd returns false. The refused TryAdd changes
    // nothing: a is still 1 when it is read below.
    EXPECT_THROW(m.Add("b", 5), engine::ArgumentException);
    EXPECT_FALSE(m.TryAdd("a", 5));
    EXPECT_TRUE(m.Remove("b"));
    EXPECT_FALSE(m.Remove("b"));
    // Set adds a key that is not there yet, at the end of the order.
    m.Set("d", 4);
    std::vector<std::string> order;
    for (auto& [k, v] : m) order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(m.at("c"), 3);  // the index follows the entries that moved up
    EXPECT_EQ(m.find("d")->second, 4);
    int v = 0;
    EXPECT_TRUE(m.TryGetValue("a", v));
    EXPECT_EQ(v, 1);
    // A missing key is reported in three ways: at throws, Get returns null and find returns end.
    EXPECT_THROW(m.at("zz"), engine::KeyNotFoundException);
    EXPECT_EQ(m.Get("zz"), nullptr);
    EXPECT_EQ(m.find("zz"), m.end());
}

}  // namespace

#include "data/SerializableDictionary.h"

#include "engine/Fields.h"

// The serializer stores the two lists; the map itself is rebuilt from them once a document has
// set them.
HARBOUR_RECORD(Velkor::CsvTools::StringIntDictionary) {
    r.Field("keys", &Velkor::CsvTools::StringIntDictionary::keys);
    r.Field("values", &Velkor::CsvTools::StringIntDictionary::values);
    r.AfterLoad(&Velkor::CsvTools::StringIntDictionary::OnAfterDeserialize);
}

HARBOUR_RECORD(Velkor::CsvTools::StringStringDictionary) {
    r.Field("keys", &Velkor::CsvTools::StringStringDictionary::keys);
    r.Field("values", &Velkor::CsvTools::StringStringDictionary::values);
    r.AfterLoad(&Velkor::CsvTools::StringStringDictionary::OnAfterDeserialize);
}

/*
 * Ties the field names of a language record to its three members.
 */
#include "localization/Language.h"

#include "engine/Fields.h"

HARBOUR_RECORD(Velkor::Localization::Language) {
    r.Field("prefix", &Velkor::Localization::Language::prefix);
    r.Field("name", &Velkor::Localization::Language::name);
    r.Field("systemLanguage", &Velkor::Localization::Language::systemLanguage);
}

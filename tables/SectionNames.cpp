#include "tables/SectionNames.h"

const NamePair* findSettingsSection(std::string_view firstName, std::string_view secondName)
{
    for (const NamePair& names : settingsSectionNames)
        if (names.firstName() == firstName && names.secondName() == secondName)
            return &names;
    return nullptr;
}

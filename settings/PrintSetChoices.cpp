/*
 * Keeps the print dialog's choices in a section of their own in the shared settings file. Load and
 * Save walk the same key list and the same numbered count keys, so a field added to the list is
 * both read and written. Saving only supplies the values; SaveSettingsValues handles the file.
 */
#include "settings/PrintSetChoices.h"

#include "platform/CrtNumbers.h"
#include "settings/AppSettings.h"

#include <utility>
#include <vector>

namespace {
const QByteArray kSection = QByteArrayLiteral("PrintSet");

// The integer keys and the fields that hold them.
std::vector<std::pair<QByteArray, int PrintSetChoices::*>> IntKeys()
{
    return {{"same", &PrintSetChoices::oneForAll},      {"source", &PrintSetChoices::source},
            {"copies", &PrintSetChoices::copies},       {"keys", &PrintSetChoices::withKeys},
            {"compact", &PrintSetChoices::compactKeys}, {"atend", &PrintSetChoices::keysAtEnd},
            {"explain", &PrintSetChoices::explainKeys}, {"duplex", &PrintSetChoices::doubleSided}};
}

QByteArray CountKey(std::size_t kind)
{
    return "count" + QByteArray::number(static_cast<int>(kind));
}
} // namespace

void PrintSetChoices::Load()
{
    CPrivateProfile file;
    file.Load(LocateSettingsFiles().read);
    // Fallbacks come from a fresh object, not from the current fields, so loading into a changed
    // object still resets missing keys to the first-run defaults.
    const PrintSetChoices defaults;
    const auto read = [&file](const QByteArray& name, int fallback) {
        return CrtAtoi(file.GetString(kSection, name, QByteArray::number(fallback)));
    };
    for (std::size_t kind = 0; kind < counts.size(); ++kind)
        counts[kind] = read(CountKey(kind), defaults.counts[kind]);
    for (const auto& [name, field] : IntKeys())
        this->*field = read(name, defaults.*field);
    className = QString::fromUtf8(file.GetString(kSection, "class", {})).trimmed();
}

bool PrintSetChoices::Save() const
{
    return SaveSettingsValues([this](CPrivateProfile& file) {
        // Collects failures without stopping: each count and integer key is tried even after one
        // is refused.
        bool set = true;
        for (std::size_t kind = 0; kind < counts.size(); ++kind)
            set = file.SetString(kSection, CountKey(kind), QByteArray::number(counts[kind])) && set;
        for (const auto& [name, field] : IntKeys())
            set = file.SetString(kSection, name, QByteArray::number(this->*field)) && set;
        // A class name that cannot be kept (a line break, say) is left out, not the rest.
        if (!file.SetString(kSection, "class", className.toUtf8()))
            file.SetString(kSection, "class", {});
        // Reflects only the counts and integer keys; a refused class name does not fail the save.
        return set;
    });
}

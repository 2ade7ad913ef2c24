/*
 * Makes the commands with the maker set in this process, if there is one, and otherwise through
 * the module's factory.
 */
#include "app/WindowCommands.h"

#include "platform/AppDirectory.h"

namespace {
WindowCommandsMaker& Maker()
{
    static WindowCommandsMaker maker;
    return maker;
}
} // namespace

QString WindowCommandsFile()
{
    return AppFilePath(QStringLiteral("libquorvale_windows.so"));
}

std::unique_ptr<WindowCommands> CreateWindowCommands(const WindowCommandsPlace& place)
{
    if (Maker())
        return Maker()(place);
    // The static keeps a null result too: after a failed load, later calls return null without
    // trying again.
    static auto* const module =
        qobject_cast<WindowCommandsFactory*>(LoadCommandsModule(WindowCommandsFile()));
    return module != nullptr ? module->Create(place) : nullptr;
}

void SetWindowCommandsMaker(WindowCommandsMaker maker)
{
    Maker() = std::move(maker);
}

#include "app/FrameCommands.h"

#include "platform/AppDirectory.h"

#include <QLibrary>
#include <QPluginLoader>

namespace {
FrameCommandsMaker& Maker()
{
    static FrameCommandsMaker maker;
    return maker;
}

FrameCommandsFactory* Module()
{
    static auto* const module =
        qobject_cast<FrameCommandsFactory*>(LoadCommandsModule(FrameCommandsFile()));
    return module;
}
} // namespace

// Loaded once and never unloaded: the window's commands run on its code to the end.
QObject* LoadCommandsModule(const QString& file)
{
    if (file.isEmpty())
        return nullptr;
    QPluginLoader loader(file);
    // Every symbol bound at the load: a module out of step with the program is refused
    // here instead of failing at a call.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    return loader.instance();
}

QString FrameCommandsFile()
{
    return AppFilePath(QStringLiteral("libquorvale_commands.so"));
}

std::unique_ptr<FrameCommands> CreateFrameCommands(const FrameCommandsPlace& place)
{
    if (Maker())
        return Maker()(place);
    FrameCommandsFactory* module = Module();
    return module != nullptr ? module->Create(place) : nullptr;
}

void SetFrameCommandsMaker(FrameCommandsMaker maker)
{
    Maker() = std::move(maker);
}

// The entry of libquorvale_commands.so.

#include "app/FrameCommandSet.h"

#include <QObject>

// Q_INTERFACES lets Module() in FrameCommands.cpp cast the loaded instance to the factory; without
// it the cast yields null and no commands are made.
class CommandsPlugin final : public QObject, public FrameCommandsFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVALE_FRAME_COMMANDS_IID)
    Q_INTERFACES(FrameCommandsFactory)

public:
    std::unique_ptr<FrameCommands> Create(const FrameCommandsPlace& place) override
    {
        return NewFrameCommands(place);
    }
};

#include "CommandsPlugin.moc"

// The entry of libquorvale_windows.so.

#include "app/WindowCommandSet.h"

#include <QObject>

// The interface declared to Qt here is what lets the qobject_cast in CreateWindowCommands turn the
// plugin's object into a factory.
class WindowsPlugin final : public QObject, public WindowCommandsFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVALE_WINDOW_COMMANDS_IID)
    Q_INTERFACES(WindowCommandsFactory)

public:
    std::unique_ptr<WindowCommands> Create(const WindowCommandsPlace& place) override
    {
        return NewWindowCommands(place);
    }
};

#include "WindowsPlugin.moc"

#pragma once

// A sound system for the tests of the music: it plays nothing and keeps no time. A file
// is a tune when its bytes begin with kTune; the test settles each open when it chooses
// (or, with autoSettle, the event loop does), moves the clock of what plays, and can
// make a playback break down.

#include "media/MediaBackend.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

class FakeMediaBackend final : public MediaBackend
{
public:
    static constexpr char kTune[] = "fake tune";

    class Playback final : public MediaPlayback
    {
    public:
        Playback(FakeMediaBackend& backend, const QString& path, MediaPlaybackEvents events)
            : backend(backend), path(path), events(std::move(events))
        {
            backend.m_live.push_back(this);
        }
        ~Playback() override { std::erase(backend.m_live, this); }

        void PlayRepeat() override { playing = true; }
        void Pause() override { playing = false; }
        qint64 Position() const override { return position; }

        FakeMediaBackend& backend;
        const QString path;
        MediaPlaybackEvents events;
        bool settled = false;
        bool playing = false;
        qint64 position = 0;
    };

    std::unique_ptr<MediaPlayback> Open(const QString& path, MediaPlaybackEvents events) override
    {
        ++opens;
        auto playback = std::make_unique<Playback>(*this, path, std::move(events));
        if (autoSettle) {
            // From the event loop, never from inside Open; not at all once closed.
            Playback* opened = playback.get();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, opened] {
                    if (std::find(m_live.begin(), m_live.end(), opened) != m_live.end())
                        Settle(*opened);
                },
                Qt::QueuedConnection);
        }
        return playback;
    }

    // Whether the file holds a tune, as a player would find it when opening it.
    static bool HoldsTune(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.read(sizeof kTune - 1) == kTune;
    }

    // Tells the open what the file holds now.
    void Settle(Playback& playback)
    {
        playback.settled = true;
        if (playback.events.settled)
            playback.events.settled(HoldsTune(playback.path));
    }
    // Settles every open still on its way, the oldest first.
    void SettleAll()
    {
        for (Playback* playback : std::vector<Playback*>(m_live)) {
            if (std::find(m_live.begin(), m_live.end(), playback) != m_live.end() &&
                !playback->settled)
                Settle(*playback);
        }
    }

    // Time passes for whatever plays.
    void Advance(qint64 ms)
    {
        for (Playback* playback : m_live) {
            if (playback->playing)
                playback->position += ms;
        }
    }

    // The playback breaks down: it stops, and says so.
    void BreakDown(Playback& playback)
    {
        playback.playing = false;
        if (playback.events.failed)
            playback.events.failed();
    }

    // The playbacks opened and not yet destroyed, the oldest first.
    const std::vector<Playback*>& live() const { return m_live; }
    int playingCount() const
    {
        return int(std::count_if(m_live.begin(), m_live.end(),
                                 [](const Playback* p) { return p->playing; }));
    }

    bool autoSettle = false;
    int opens = 0;

private:
    std::vector<Playback*> m_live;
};

/*
 * Logs what is set, opened and disposed, and answers from switches the test sets, with no real
 * playback. The Log is held by shared_ptr so that the test can still read it, disposed included,
 * after the player is destroyed.
 */
#pragma once

#include "platform/stream_player.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace vk::test {

// A player that records what the view asked of it; the test drives its events by hand.
class FakeStreamPlayer : public IStreamPlayer {
  public:
    struct Log {
        QList<QPair<QString, QString>> properties;
        QString url;
        QVariantMap options;
        bool loop = false;
        int volume = -1;
        bool disposed = false;
        int opened = 0;
    };

    explicit FakeStreamPlayer(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    void setPlayerProperty(const QString& name, const QString& value) override {
        // Throws before logging, so a refused property never appears in the log.
        if (refusedProperties.contains(name)) throw std::runtime_error("property not found");
        m_log->properties.append({name, value});
    }
    void open(const QString& url, const QVariantMap& options) override {
        // A failed open leaves url, options and the opened count as they were.
        if (!openError.isEmpty()) throw std::runtime_error(openError.toStdString());
        m_log->url = url;
        m_log->options = options;
        ++m_log->opened;
    }
    void setLoopFile(bool loop) override { m_log->loop = loop; }
    void setVolume(int volume) override { m_log->volume = volume; }
    // An invalid size (-1 by -1) until the test sets one.
    QSize videoSize() const override { return size; }
    QCoro::Task<std::optional<QByteArray>> screenshotJpeg() override {
        // The '-' ends the last hex escape; a hex digit in its place would be read as part of it.
        co_return QByteArray("\xFF\xD8\xFF-frame");
    }
    void dispose() override { m_log->disposed = true; }

    // Test switches.
    QStringList refusedProperties{QStringLiteral("no-audio")};
    QString openError;
    QSize size;

  private:
    std::shared_ptr<Log> m_log;
};

}  // namespace vk::test

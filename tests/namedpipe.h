// A named pipe for the tests of the file readers. A writer thread waits for a reader, writes whole bytes and
// closes its end, so a reader that does open the pipe reads them to their end and goes on: a reader that
// fails to refuse the pipe fails its test instead of hanging it. The destructor opens the reading end itself,
// which lets a writer still waiting for a reader finish, and then joins it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <initializer_list>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FedPipe
{
public:
    // The bytes must fit in the pipe's buffer (64 KiB), so that a write never waits for a reader.
    FedPipe(const QString& path, QByteArray bytes) : m_path(QFile::encodeName(path)), m_bytes(std::move(bytes))
    {
        // A reader that closes before the end must not end the test run.
        std::signal(SIGPIPE, SIG_IGN);
        m_made = m_bytes.size() <= 65536 && ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { feed(); });
    }
    ~FedPipe()
    {
        if (!m_made)
            return;
        const int release = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (release >= 0)
            ::close(release);
    }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    bool made() const { return m_made; }

private:
    void feed()
    {
        const int fd = ::open(m_path.constData(), O_WRONLY); // waits for a reader
        if (fd < 0)
            return;
        qsizetype done = 0;
        while (done < m_bytes.size()) {
            const ssize_t n = ::write(fd, m_bytes.constData() + done, static_cast<size_t>(m_bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::close(fd);
    }

    QByteArray m_path;
    QByteArray m_bytes;
    bool m_made = false;
    std::thread m_writer;
};

// A named pipe for the tests of the file writers: a reader thread waits for a writer and reads to the end, so
// that a writer that fails to refuse the pipe writes into it and fails its test instead of hanging it. When no
// writer came, finishing plays one: it opens the writing end (which succeeds once the reader waits in its
// open) and closes it at once, so the reader sees the end and the thread can be joined.
class DrainedPipe
{
public:
    explicit DrainedPipe(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_reader = std::thread([this] { drain(); });
    }
    ~DrainedPipe() { finish(); }
    DrainedPipe(const DrainedPipe&) = delete;
    DrainedPipe& operator=(const DrainedPipe&) = delete;

    bool made() const { return m_made; }
    // What was written into the pipe; ask once the writer under test is done with it.
    QByteArray received()
    {
        finish();
        return m_received;
    }

private:
    void drain()
    {
        const int fd = ::open(m_path.constData(), O_RDONLY); // waits for a writer
        if (fd >= 0) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
                m_received.append(buffer, n);
            ::close(fd);
        }
        m_done = true;
    }

    void finish()
    {
        if (!m_reader.joinable())
            return;
        // Until the reader waits in its open, a writing end cannot be opened without waiting: try again.
        while (!m_done) {
            const int play = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (play >= 0) {
                ::close(play);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_reader.join();
    }

    QByteArray m_path;
    QByteArray m_received;
    bool m_made = false;
    std::atomic<bool> m_done = false;
    std::thread m_reader;
};

// A symbolic link that turns from one target to the other and back as fast as it can, in a thread, while it
// lives. Each turn renames a whole new link into place, so the path always names one of the two.
class FlippingLink
{
public:
    FlippingLink(const QString& link, const QString& first, const QString& second)
        : m_link(QFile::encodeName(link)), m_targets{QFile::encodeName(first), QFile::encodeName(second)}
    {
        m_thread = std::thread([this] {
            const QByteArray next = m_link + ".next";
            for (int i = 0; !m_stop; ++i) {
                ::unlink(next.constData());
                if (::symlink(m_targets[i % 2].constData(), next.constData()) == 0)
                    ::rename(next.constData(), m_link.constData());
            }
        });
    }
    ~FlippingLink()
    {
        m_stop = true;
        m_thread.join();
    }
    FlippingLink(const FlippingLink&) = delete;
    FlippingLink& operator=(const FlippingLink&) = delete;

private:
    QByteArray m_link;
    QByteArray m_targets[2];
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Opens a pipe's writing end, in a thread while it lives, whenever a reader waits in the pipe's open, and
// counts how often: a reader that opened the pipe to read goes on (and reads nothing) instead of hanging.
class PipeReleaser
{
public:
    explicit PipeReleaser(const QString& pipe) : m_pipe(QFile::encodeName(pipe))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ++m_released;
                    ::close(fd);
                }
                std::this_thread::yield();
            }
        });
    }
    ~PipeReleaser() { stop(); }
    PipeReleaser(const PipeReleaser&) = delete;
    PipeReleaser& operator=(const PipeReleaser&) = delete;

    // How often a reader was let go; ask once the reads under test are done.
    int released()
    {
        stop();
        return m_released;
    }

private:
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    QByteArray m_pipe;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_released = 0;
    std::thread m_thread;
};

// The kinds of path a user can name for reading, for the readers' tables.
inline QStringList PathKinds()
{
    return {QStringLiteral("regular file"), QStringLiteral("link to a regular file"),
            QStringLiteral("named pipe"),   QStringLiteral("link to a named pipe"),
            QStringLiteral("folder"),       QStringLiteral("missing file")};
}

// The rows of a readers' table: each reader named with each kind of path, in the columns "reader" and "kind".
inline void AddReaderRows(std::initializer_list<const char*> readers)
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("kind");
    for (const char* reader : readers)
        for (const QString& kind : PathKinds())
            QTest::addRow("%s, %s", reader, qPrintable(kind)) << QString::fromLatin1(reader) << kind;
}

// Whether a reader must refuse that kind of path as not a regular file.
inline bool RefusedKind(const QString& kind)
{
    return kind.contains(QLatin1String("pipe")) || kind == QLatin1String("folder");
}

// Makes path a path of that kind whose content, where it has one, is bytes (a link points to path + ".target").
// The pipe returned, if any, must live while the path is read.
inline std::unique_ptr<FedPipe> MakePathOfKind(const QString& path, const QString& kind, const QByteArray& bytes)
{
    const bool link = kind.startsWith(QLatin1String("link"));
    const QString target = link ? path + QStringLiteral(".target") : path;
    std::unique_ptr<FedPipe> pipe;
    if (kind.contains(QLatin1String("pipe"))) {
        pipe = std::make_unique<FedPipe>(target, bytes);
        if (!pipe->made())
            qFatal("cannot make the named pipe %s", qPrintable(target));
    } else if (kind.contains(QLatin1String("regular"))) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(target));
    } else if (kind == QLatin1String("folder")) {
        if (!QDir().mkpath(target))
            qFatal("cannot make the folder %s", qPrintable(target));
    }
    if (link && !QFile::link(target, path))
        qFatal("cannot link %s", qPrintable(path));
    return pipe;
}

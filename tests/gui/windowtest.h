// What the window tests share: the started main window, its controls found by name, its menu items chosen as
// a user does, files read and written whole, and a catcher for the addresses it hands to the desktop. A test
// that includes this header lists it among its sources, so that the catcher gets its meta object.
#pragma once

#include "editor/ui/qmvmain.h"
#include "tests/gui/testhome.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

// The control of that name, or the end of the run.
template <typename T> T* Find(QObject* window, const QString& name)
{
    T* child = window->findChild<T*>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

// The main window, shown, once its start-up tick has run.
inline std::unique_ptr<QmvMain> StartWindow(const StartOptions& options = {})
{
    auto window = std::make_unique<QmvMain>(options);
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    window->show();
    if (!finished.wait(5000))
        qFatal("the start-up tick did not run");
    return window;
}

// Runs an action through the event loop, as a menu choice or shortcut does, so that an error reaches the
// application's error report.
inline void Choose(QmvMain& window, const char* action)
{
    QMetaObject::invokeMethod(Find<QAction>(&window, QString::fromLatin1(action)), &QAction::trigger,
                              Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

// Receives the addresses the window hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

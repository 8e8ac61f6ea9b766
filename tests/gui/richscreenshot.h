// The frame of the screenshot programs that show a rich template: PROGRAM OUT.png MODE. The main window starts
// on a temporary data folder; once its start-up tick is done, the rich template, changed by `adjust`, is
// loaded, `arrange` sets up what MODE shows, and 300 ms later a picture of the screen is saved to OUT.png.
#pragma once

#include "editor/ui/application.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"
#include "tests/gui/richtemplate.h"

#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

inline int RunRichScreenshot(int argc, char** argv, const std::function<void(TemplateBlock&)>& adjust,
                             const std::function<void(QmvMain&, const QString& mode)>& arrange)
{
    QmvApplication app(argc, argv);
    InitQmvResources();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(2);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QmvMain window;
    QObject::connect(&window, &QmvMain::startupFinished, &window, [&] {
        const QString path = home.path() + QStringLiteral("/rich.qmvtemp");
        auto t = rich::Template();
        adjust(*t);
        if (!rich::Write(path, *t))
            QCoreApplication::exit(1);
        window.LoadTemplate(path, &window);
        arrange(window, mode);
        QTimer::singleShot(300, &window, [&] {
            const QPixmap shot = window.screen()->grabWindow(0);
            QCoreApplication::exit(shot.save(args.at(1)) ? 0 : 1);
        });
    });
    window.show();
    return app.exec();
}

// Starts the main window as the program does and saves a picture of the screen once the start-up tick has
// loaded the default template: qmv_screenshot OUT.png [--developer] [--page N]. Run it under xvfb-run. It works
// in a temporary data folder, so the user's own is never touched.
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"

#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QmvApplication app(argc, argv);
    InitQmvResources();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return 2;
    StartOptions options;
    options.developer = args.contains(QStringLiteral("--developer"));
    QmvMain window(options);
    QObject::connect(&window, &QmvMain::startupFinished, &window, [&] {
        const int page = args.indexOf(QStringLiteral("--page"));
        if (page > 0 && page + 1 < args.size())
            window.pgStats()->setCurrentIndex(args.at(page + 1).toInt());
        QTimer::singleShot(300, &window, [&] {
            const QPixmap shot = window.screen()->grabWindow(0);
            QCoreApplication::exit(shot.save(args.at(1)) ? 0 : 1);
        });
    });
    window.show();
    return app.exec();
}

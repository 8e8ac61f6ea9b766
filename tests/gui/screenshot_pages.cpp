// Takes a picture of the window with a rich template loaded, the Stats page (a stat row selected, so that
// the influence memo shows) or the Report page in front: qmv_screenshot_pages OUT.png stats|report.
// Run it under xvfb-run; it is no test.
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"
#include "tests/gui/richtemplate.h"

#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

int main(int argc, char** argv)
{
    QmvApplication app(argc, argv);
    InitQmvResources();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QmvMain window;
    QObject::connect(&window, &QmvMain::startupFinished, &window, [&] {
        const QString path = home.path() + QStringLiteral("/rich.qmvtemp");
        if (!rich::Write(path, *rich::Template()))
            QCoreApplication::exit(1);
        window.LoadTemplate(path, &window);
        if (args.at(2) == QStringLiteral("report")) {
            window.pgStats()->setCurrentIndex(1);
        } else {
            auto* list = window.findChild<QTreeWidget*>(QStringLiteral("iStats"));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QStringLiteral("Intelligence"))
                    list->setCurrentItem(list->topLevelItem(i));
        }
        QTimer::singleShot(300, &window, [&] {
            const QPixmap shot = window.screen()->grabWindow(0);
            QCoreApplication::exit(shot.save(args.at(1)) ? 0 : 1);
        });
    });
    window.show();
    return app.exec();
}

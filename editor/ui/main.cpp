// ProgramMain: one copy per user, the main window, the event loop.
#include "editor/datafolder.h"
#include "editor/singleinstance.h"
#include "editor/ui/application.h"
#include "editor/ui/qmvmain.h"
#include "editor/ui/texts.h"

#include "resources/qmvresources.h"

int main(int argc, char** argv)
{
    QmvApplication app(argc, argv);
    InitQmvResources();
    QCoreApplication::setOrganizationName(QString::fromLatin1(VendorName));
    QCoreApplication::setApplicationName(texts::AppTitle);

    StartOptions options;
    options.developer = QCoreApplication::arguments().contains(QStringLiteral("--developer"));

    // A second copy ends silently, before it touches the settings or the vault.
    SingleInstance instance(GetDataDir());
    if (!instance.tryAcquire())
        return 0;

    QmvMain window(options);
    if (QmvApplication::QuitRequested())
        return 1;
    window.show();
    return app.exec();
}

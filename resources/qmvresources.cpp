#include "resources/qmvresources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initDefVault()
{
    Q_INIT_RESOURCE(defvault);
}

void InitQmvResources()
{
    initDefVault();
}

// tReport: the plain-text report of the current template, with its refresh, copy, save and web buttons.
#pragma once

#include "editor/ui/editorpage.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class ReportPage : public EditorPage
{
    Q_OBJECT
public:
    ReportPage(EditorHost& host, QWidget* parent = nullptr);
    // Rebuilds the report from the template and the latest stats refresh; nothing while a loader fills its
    // controls. A rebuild that fails empties the box before its error goes on.
    void bRepRefreshClick(QObject* sender);
    void load(QObject* sender) override { bRepRefreshClick(sender); }
    void bRepCopyClick(QObject* sender);
    void bSaveReportClick(QObject* sender);
    void bHeraldClick(QObject* sender);
    void bPasteBinClick(QObject* sender);

    DropDownList* cbReportDetails;
    QCheckBox* cbReportEditing;
    QPlainTextEdit* ReportBox;
    QPushButton* bHerald;
    QPushButton* bPasteBin;
    QPushButton* bRepRefresh;
    QPushButton* bRepCopy;
    QPushButton* bSaveReport;
};

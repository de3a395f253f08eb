/*
 * Builds the fixed-size version box on a grid. The application icon spans two rows on the left,
 * and the version and description texts stack in the middle column, which takes all extra width.
 * OK sits at the top right as the default button and accepts the dialog.
 */
#include "app/about_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/toolbar_art.h"
#include "dialogs/qt_resources.h"

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("IDD_ABOUTBOX"));
    setWindowTitle(UiText(txt::kAboutTitle));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* icon = new QLabel(this);
    icon->setPixmap(ApplicationIconPixmap());
    auto* name = new QLabel(UiText(txt::kAboutVersion), this);
    name->setObjectName(QStringLiteral("versionText"));
    name->setTextFormat(Qt::PlainText);  // no access-key processing
    auto* second = new QLabel(UiText(txt::kAboutDescription), this);
    second->setObjectName(QStringLiteral("secondLine"));
    second->setTextFormat(Qt::PlainText);
    auto* ok = new QPushButton(UiText(txt::kOkButton), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 12, 12, 12);
    layout->setHorizontalSpacing(14);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(second, 1, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setColumnStretch(1, 1);
    // The size hint is read only after every widget is in the layout, so the box is fixed at
    // exactly what its contents need and cannot be resized.
    setFixedSize(sizeHint());
}

#include "RootViewController.h"

#include "ui_RootViewController.h"

RootViewController::RootViewController() : ViewController(QStringLiteral("RootViewController")) {}

RootViewController::~RootViewController() = default;

QWidget* RootViewController::loadView() {
    auto* view = new QWidget;
    ui = std::make_unique<Ui::RootViewController>();
    ui->setupUi(view);
    return view;
}

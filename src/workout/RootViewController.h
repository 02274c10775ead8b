#pragma once

#include "ViewController.h"

#include <memory>

namespace Ui {
class RootViewController;
}

// The home screen: root of the navigation stack and hub of the program.
class RootViewController : public platform::ViewController {
    Q_OBJECT
public:
    RootViewController();
    ~RootViewController() override;

protected:
    QWidget* loadView() override;

private:
    std::unique_ptr<Ui::RootViewController> ui;
};

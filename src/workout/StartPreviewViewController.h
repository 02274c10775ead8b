#pragma once

#include "ViewController.h"

// The screen between the home screen and the exercise screen: the session strip and its exercises.
class StartPreviewViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit StartPreviewViewController(QString nibName);
    ~StartPreviewViewController() override;
};

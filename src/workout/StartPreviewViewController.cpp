#include "StartPreviewViewController.h"

StartPreviewViewController::StartPreviewViewController(QString nibName)
    : ViewController(std::move(nibName)) {}

StartPreviewViewController::~StartPreviewViewController() = default;

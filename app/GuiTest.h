// Shared by the window's tests.
#pragma once

#include "app/MainWindow.h"
#include "app/WindowDocument.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

// Every error box shown so far, as "caption: text"; tests clear it.
QStringList& ShownErrors();

// Every "save the changes?" asked so far, by the document's name; tests clear it. The answer is
// SaveAnswer(), "No guardar" unless a test sets another.
QStringList& AskedToSave();
TSaveAnswer& SaveAnswer();

// A test of a fresh main window, shown on the screen and active, with no error box seen yet.
class TShownWindowTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::unique_ptr<TMainWindow> window;
    TForm1* form = nullptr;
};

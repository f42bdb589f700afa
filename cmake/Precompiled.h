// The Qt headers most of the sources include, compiled once per library and once per group of
// tests that build alike (cmake/Precompiled.cmake). Each module's headers come in only where the
// target links that module, so the header is the same for every target.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#if __has_include(<QFont>)
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#endif
#if __has_include(<QWidget>)
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#endif
#if __has_include(<QtTest>)
#include <QtTest>
#endif

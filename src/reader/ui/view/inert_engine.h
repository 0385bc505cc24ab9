#pragma once

// The engine settings every page showing a message uses, on screen and for printing: no page
// script, no plugins, nothing kept on disk, and only what the content interceptor lets through.

class QObject;
class QWebEngineProfile;
class QWebEngineSettings;

namespace qlx::reader::ui {

class LocalContentInterceptor;

/// An off-the-record profile (no cache, cookies or history on disk) whose every request passes
/// `interceptor`.
QWebEngineProfile* NewInertProfile(LocalContentInterceptor* interceptor, QObject* parent);

/// Turns page scripts, plugins, remote access from local pages and the like off.
void ApplyInertSettings(QWebEngineSettings* settings);

}  // namespace qlx::reader::ui

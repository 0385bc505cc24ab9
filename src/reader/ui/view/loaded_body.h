#pragma once

// What the reader does to a body once the engine has loaded it, on screen and for printing:
// image sources that still name a content id are pointed at their files, and addresses in a
// plain-text body become links. Both run as the application's own scripts (the page's own
// scripts stay off) and build nodes, never markup, so nothing from the message is parsed again.

#include <QStringList>
#include <functional>
#include <vector>

#include "reader/core/viewer_document.h"

class QWebEnginePage;

namespace qlx::reader::ui {

/// The "src" of every image of the top document, in document order.
void ReadImageSources(QWebEnginePage* page, std::function<void(const QStringList&)> done);

/// Points every image whose source begins with "cid" at the file the inline map names for it
/// (empty when none), then calls `done`.
void FixInlineImages(QWebEnginePage* page, const std::vector<InlineEntry>& map,
                     std::function<void()> done);

/// The distinct remote addresses (web, ftp, a file on another host) the page's elements and
/// style sheets ask for: pictures, frames, media, style sheets, backgrounds. The engine
/// refuses them to a page from a local file before any request is made, so they are read from
/// the document.
void FindRemoteResources(QWebEnginePage* page, std::function<void(const QStringList&)> done);

/// The steps above in order for a body that has just loaded: images fixed, addresses linked
/// when it is plain text, then `done` with its remote addresses.
void FinishLoadedBody(QWebEnginePage* page, const std::vector<InlineEntry>& map, bool plainText,
                      std::function<void(const QStringList&)> done);

/// Wraps the web and mail addresses of the page's text (http, https, ftp, "www." and mailto:)
/// in links; `done` gets how many were made.
void LinkPlainText(QWebEnginePage* page, std::function<void(int)> done);

}  // namespace qlx::reader::ui

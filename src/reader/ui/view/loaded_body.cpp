#include "reader/ui/view/loaded_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

#include "reader/core/cid_links.h"
#include "reader/core/conversions.h"
#include "reader/ui/qt_text.h"

namespace qlx::reader::ui {
namespace {

void WriteImageSources(QWebEnginePage* page, const QJsonArray& pairs, std::function<void()> done) {
  const QString script =
      QStringLiteral(
          "(function (pairs) { var images = document.images;"
          " pairs.forEach(function (p) { if (p[0] < images.length) images[p[0]].src = p[1]; });"
          " })(%1)")
          .arg(QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact)));
  page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                      [done = std::move(done)](const QVariant&) { done(); });
}

// Text nodes are split around each address; the address itself becomes the text of a new
// anchor. Closing punctuation after an address belongs to the sentence, and a closing
// parenthesis only to the address when it opened one.
const char kLinkScript[] = R"JS(
(function () {
  var root = document.body;
  if (!root) return 0;
  var pattern = /\b(?:(?:https?|ftp):\/\/|www\.)[^\s<>"'`]+|\bmailto:[^\s<>"'`]+/gi;
  var trailing = /[.,;:!?\]}>]+$/;
  var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  var nodes = [];
  while (walker.nextNode()) {
    if (!walker.currentNode.parentNode.closest('a')) nodes.push(walker.currentNode);
  }
  var made = 0;
  nodes.forEach(function (node) {
    var text = node.nodeValue, match, last = 0, parts = null;
    pattern.lastIndex = 0;
    while ((match = pattern.exec(text)) !== null) {
      var link = match[0].replace(trailing, '');
      while (link.endsWith(')') &&
             link.split('(').length < link.split(')').length) {
        link = link.slice(0, -1).replace(trailing, '');
      }
      if (link.length < 5 || /^(www\.|mailto:)$/i.test(link)) {
        pattern.lastIndex = match.index + match[0].length;
        continue;
      }
      parts = parts || document.createDocumentFragment();
      parts.appendChild(document.createTextNode(text.slice(last, match.index)));
      var anchor = document.createElement('a');
      anchor.href = /^www\./i.test(link) ? 'http://' + link : link;
      anchor.textContent = link;
      parts.appendChild(anchor);
      last = match.index + link.length;
      pattern.lastIndex = last;
      ++made;
    }
    if (parts) {
      parts.appendChild(document.createTextNode(text.slice(last)));
      node.parentNode.replaceChild(parts, node);
    }
  });
  return made;
})()
)JS";

const char kRemoteScript[] = R"JS(
(function () {
  var found = {};
  function add(value) {
    if (!value) return;
    var url;
    try { url = new URL(value.trim(), document.baseURI); } catch (e) { return; }
    if (/^(https?|ftp|wss?):$/.test(url.protocol) || (url.protocol === 'file:' && url.host)) {
      found[url.href] = true;
    }
  }
  function addSet(value) {
    if (value) value.split(',').forEach(function (part) { add(part.trim().split(/\s+/)[0]); });
  }
  function addCss(text) {
    if (!text) return;
    var pattern = /url\(\s*(['"]?)(.*?)\s*\)|@import\s+(['"])(.*?)/gi, match;
    while ((match = pattern.exec(text)) !== null) add(match[2] || match[4]);
  }
  [['img', 'src'], ['img', 'srcset'], ['source', 'src'], ['source', 'srcset'],
   ['video', 'src'], ['video', 'poster'], ['audio', 'src'], ['track', 'src'],
   ['iframe', 'src'], ['frame', 'src'], ['embed', 'src'], ['object', 'data'],
   ['script', 'src'], ['input', 'src'], ['link', 'href'], ['image', 'href'],
   ['*', 'background']].forEach(function (pair) {
    document.querySelectorAll(pair[0] + '[' + pair[1] + ']').forEach(function (element) {
      if (pair[0] === 'link' && !/stylesheet|icon|preload|prefetch/i.test(element.rel)) return;
      var value = element.getAttribute(pair[1]);
      if (pair[1] === 'srcset') addSet(value); else add(value);
    });
  });
  document.querySelectorAll('[style]').forEach(function (e) { addCss(e.getAttribute('style')); });
  document.querySelectorAll('style').forEach(function (e) { addCss(e.textContent); });
  return Object.keys(found);
})()
)JS";

}  // namespace

void ReadImageSources(QWebEnginePage* page, std::function<void(const QStringList&)> done) {
  page->runJavaScript(
      QStringLiteral("Array.prototype.map.call(document.images, function (i) { return i.src; })"),
      QWebEngineScript::ApplicationWorld,
      [done = std::move(done)](const QVariant& result) { done(result.toStringList()); });
}

void FixInlineImages(QWebEnginePage* page, const std::vector<InlineEntry>& map,
                     std::function<void()> done) {
  // The map is copied: the page answers later, when the caller's document may have moved on.
  ReadImageSources(page, [page, map, done = std::move(done)](const QStringList& sources) {
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(sources.size()));
    for (const QString& source : sources) {
      bytes.push_back(WideToSystem(ToU16(source)));
    }
    const std::vector<std::optional<std::string>> fixed = FixImageSources(bytes, map);
    QJsonArray pairs;
    for (std::size_t i = 0; i < fixed.size(); ++i) {
      if (fixed[i]) {
        pairs.append(QJsonArray{static_cast<int>(i), ToQString(SystemToWide(*fixed[i]))});
      }
    }
    if (pairs.isEmpty()) {
      done();
    } else {
      WriteImageSources(page, pairs, done);
    }
  });
}

void FindRemoteResources(QWebEnginePage* page, std::function<void(const QStringList&)> done) {
  page->runJavaScript(
      QString::fromUtf8(kRemoteScript), QWebEngineScript::ApplicationWorld,
      [done = std::move(done)](const QVariant& found) { done(found.toStringList()); });
}

void FinishLoadedBody(QWebEnginePage* page, const std::vector<InlineEntry>& map, bool plainText,
                      std::function<void(const QStringList&)> done) {
  FixInlineImages(page, map, [page, plainText, done = std::move(done)]() mutable {
    auto remote = [page, done = std::move(done)](int = 0) mutable {
      FindRemoteResources(page, std::move(done));
    };
    if (plainText) {
      LinkPlainText(page, std::move(remote));
    } else {
      remote();
    }
  });
}

void LinkPlainText(QWebEnginePage* page, std::function<void(int)> done) {
  page->runJavaScript(QString::fromUtf8(kLinkScript), QWebEngineScript::ApplicationWorld,
                      [done = std::move(done)](const QVariant& made) { done(made.toInt()); });
}

}  // namespace qlx::reader::ui

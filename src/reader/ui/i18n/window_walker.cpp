/*
 * Rewrites the texts of a Qt object tree in place, one object at a time, through a caller's change
 * function. Walk holds the translator rules, the change function and a set of objects already
 * queued; Run takes objects from a breadth-first queue, Visit rewrites their writable text
 * properties, run-time properties and the texts of list, tree, table, combo box, tab bar and tool
 * box entries, and Reachable then lists what to queue next. Objects carrying a translated marker,
 * other than the root, are neither visited nor walked through.
 */
#include "reader/ui/i18n/window_walker.h"

#include <QComboBox>
#include <QListWidget>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVariant>
#include <deque>
#include <optional>
#include <string>

#include "i18n/translator.h"

namespace qlx::reader::ui {
namespace {

using i18n::InheritsFrom;

// Pairs an item data role with the property name under which the rules are asked whether that text
// is left alone.
struct ItemRole {
  int role;
  const char* property;
};

// The texts an item of an item view carries, under the names QAction gives the same texts.
constexpr ItemRole kItemRoles[] = {{Qt::DisplayRole, "text"},
                                   {Qt::ToolTipRole, "toolTip"},
                                   {Qt::StatusTipRole, "statusTip"},
                                   {Qt::WhatsThisRole, "whatsThis"}};

// The class name is copied into a std::string because a string_view need not end in a null, which
// inherits() needs; the lambda keeps the raw object pointer, so it is only used while the object
// lives.
InheritsFrom InheritsOf(const QObject* object) {
  return [object](std::string_view className) {
    return object->inherits(std::string(className).c_str());
  };
}

// Items are no QObjects: an item is of its own item class only.
InheritsFrom ItemClass(std::string_view itemClass) {
  // Compares whole names only, so a rule written for QObject or a widget class never matches an
  // item.
  return [itemClass](std::string_view className) { return className == itemClass; };
}

// One pass over one root: m_seen lasts the whole pass, so an object reachable both as a child and
// through a property is visited once.
class Walk {
 public:
  Walk(const i18n::Translator& rules, const TextChange& change)
      : m_rules(rules), m_change(change) {}

  void Run(QObject* root) {
    // Storing a text may replace an object's internals: a queued object can vanish.
    std::deque<QPointer<QObject>> queue{root};
    // The root is marked seen up front so a property or child pointing back to it does not queue
    // it again; its own marker is never checked.
    m_seen.insert(root);
    while (!queue.empty()) {
      QObject* object = queue.front();
      queue.pop_front();
      // A QPointer becomes null when its object is deleted after being queued, so deleted objects
      // are skipped here.
      if (object == nullptr) {
        continue;
      }
      Visit(object);
      // Reachable is asked after Visit, so the objects queued are those present once this object's
      // texts have been written.
      for (QObject* next : Reachable(object)) {
        // A marked object is not queued, and nothing below it is entered through it; null entries
        // from empty object properties are dropped here too.
        if (next != nullptr && !m_seen.contains(next) && !HasTranslatedMarker(next)) {
          m_seen.insert(next);
          queue.push_back(next);
        }
      }
    }
  }

 private:
  // A changed text, or nothing when the text stays.
  std::optional<QString> Changed(const QString& text) const {
    // Empty texts never reach the change function.
    if (text.isEmpty()) {
      return std::nullopt;
    }
    QString result = m_change(text);
    // Example: a change that maps "File" to "Datei" yields "Datei"; one that returns "OK" for "OK"
    // yields nothing, so nothing is written.
    if (result == text) {
      return std::nullopt;
    }
    return result;
  }

  // A text or a list of lines, changed line by line; an invalid variant when nothing changed.
  QVariant ChangedValue(const QVariant& value) const {
    if (value.metaType().id() == QMetaType::QString) {
      if (std::optional<QString> changed = Changed(value.toString())) {
        return *changed;
      }
      return {};
    }
    // Example: ["File", "", "Edit"] where only "File" changes comes back as ["Datei", "", "Edit"];
    // if no line changes, the invalid variant tells the caller not to write.
    if (value.metaType().id() == QMetaType::QStringList) {
      QStringList lines = value.toStringList();
      bool any = false;
      for (QString& line : lines) {
        if (std::optional<QString> changed = Changed(line)) {
          line = *changed;
          any = true;
        }
      }
      return any ? QVariant(lines) : QVariant();
    }
    // Any other type counts as unchanged.
    return {};
  }

  bool Ignored(const InheritsFrom& inherits, const char* property) const {
    return m_rules.IgnoresProperty(inherits, property);
  }

  void Visit(QObject* object) {
    const InheritsFrom inherits = InheritsOf(object);
    // An ignored class skips its properties and items only; Run still walks into its children.
    if (m_rules.IgnoresClass(inherits)) {
      return;
    }
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty property = meta->property(i);
      const int type = property.metaType().id();
      // Read-only and non-text properties are skipped before being read, so only QString and
      // QStringList properties reach the change function.
      if (!property.isWritable() ||
          (type != QMetaType::QString && type != QMetaType::QStringList) ||
          Ignored(inherits, property.name())) {
        continue;
      }
      if (const QVariant changed = ChangedValue(property.read(object)); changed.isValid()) {
        property.write(object, changed);
      }
    }
    // Properties added at run time, as the windows do for an action's category.
    for (const QByteArray& name : object->dynamicPropertyNames()) {
      // Names with Qt's internal "_q_" prefix are left alone; values of other types are dropped by
      // ChangedValue.
      if (name.startsWith("_q_") || Ignored(inherits, name.constData())) {
        continue;
      }
      if (const QVariant changed = ChangedValue(object->property(name.constData()));
          changed.isValid()) {
        object->setProperty(name.constData(), changed);
      }
    }
    // Item texts come after the object's own properties.
    VisitItems(object, inherits);
  }

  template <typename Get, typename Set>
  void VisitItemRoles(const InheritsFrom& inherits, Get get, Set set) {
    for (const ItemRole& role : kItemRoles) {
      // Each role is asked by its property name, with the item class as the class, so a rule can
      // skip only tooltips, say.
      if (Ignored(inherits, role.property)) {
        continue;
      }
      if (const QVariant changed = ChangedValue(get(role.role)); changed.isValid()) {
        set(role.role, changed);
      }
    }
  }

  // No null check: list->item(i) is only called for indexes below count().
  void VisitItem(QListWidgetItem* item) {
    VisitItemRoles(
        ItemClass("QListWidgetItem"), [item](int role) { return item->data(role); },
        [item](int role, const QVariant& value) { item->setData(role, value); });
  }

  void VisitItem(QTableWidgetItem* item) {
    // Table cells and header items that were never set are null.
    if (item == nullptr) {
      return;
    }
    VisitItemRoles(
        ItemClass("QTableWidgetItem"), [item](int role) { return item->data(role); },
        [item](int role, const QVariant& value) { item->setData(role, value); });
  }

  void VisitItem(QTreeWidgetItem* item) {
    // Columns are counted per item, so an item with fewer columns than the header is walked only
    // over its own.
    for (int column = 0; column < item->columnCount(); ++column) {
      VisitItemRoles(
          ItemClass("QTreeWidgetItem"),
          [item, column](int role) { return item->data(column, role); },
          [item, column](int role, const QVariant& value) { item->setData(column, role, value); });
    }
  }

  // Texts an owner keeps per index, as properties of the owner.
  void VisitIndexed(const InheritsFrom& inherits, int count, const char* property,
                    const std::function<QString(int)>& get,
                    const std::function<void(int, const QString&)>& set) {
    // One rule covers every index of that text, asked with the owner's class.
    if (Ignored(inherits, property)) {
      return;
    }
    for (int i = 0; i < count; ++i) {
      if (std::optional<QString> changed = Changed(get(i))) {
        set(i, *changed);
      }
    }
  }

  void VisitItems(QObject* object, const InheritsFrom& inherits) {
    // One branch per object, chosen by the first cast that succeeds.
    if (auto* list = qobject_cast<QListWidget*>(object)) {
      for (int i = 0; i < list->count(); ++i) {
        VisitItem(list->item(i));
      }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
      // The header item first, then all items level by level through a queue of their own.
      VisitItem(tree->headerItem());
      std::deque<QTreeWidgetItem*> items;
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        items.push_back(tree->topLevelItem(i));
      }
      while (!items.empty()) {
        QTreeWidgetItem* item = items.front();
        items.pop_front();
        VisitItem(item);
        for (int i = 0; i < item->childCount(); ++i) {
          items.push_back(item->child(i));
        }
      }
    } else if (auto* table = qobject_cast<QTableWidget*>(object)) {
      // Column headers, then for each row its header followed by its cells.
      for (int column = 0; column < table->columnCount(); ++column) {
        VisitItem(table->horizontalHeaderItem(column));
      }
      for (int row = 0; row < table->rowCount(); ++row) {
        VisitItem(table->verticalHeaderItem(row));
        for (int column = 0; column < table->columnCount(); ++column) {
          VisitItem(table->item(row, column));
        }
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
      VisitIndexed(
          inherits, combo->count(), "itemText", [combo](int i) { return combo->itemText(i); },
          [combo](int i, const QString& text) { combo->setItemText(i, text); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(object)) {
      VisitIndexed(
          inherits, tabs->count(), "tabText", [tabs](int i) { return tabs->tabText(i); },
          [tabs](int i, const QString& text) { tabs->setTabText(i, text); });
      VisitIndexed(
          inherits, tabs->count(), "tabToolTip", [tabs](int i) { return tabs->tabToolTip(i); },
          [tabs](int i, const QString& text) { tabs->setTabToolTip(i, text); });
    } else if (auto* box = qobject_cast<QToolBox*>(object)) {
      VisitIndexed(
          inherits, box->count(), "itemText", [box](int i) { return box->itemText(i); },
          [box](int i, const QString& text) { box->setItemText(i, text); });
      VisitIndexed(
          inherits, box->count(), "itemToolTip", [box](int i) { return box->itemToolTip(i); },
          [box](int i, const QString& text) { box->setItemToolTip(i, text); });
    }
  }

  // Owned objects first, then the objects held in object-valued properties.
  static QList<QObject*> Reachable(QObject* object) {
    // Children come first, then one entry per object-valued property; the list can hold nulls and
    // repeats, which Run filters.
    QList<QObject*> next = object->children();
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty property = meta->property(i);
      // Only properties whose type is a pointer to a QObject are read.
      if (property.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        next.append(property.read(object).value<QObject*>());
      }
    }
    return next;
  }

  const i18n::Translator& m_rules;
  const TextChange& m_change;
  QSet<QObject*> m_seen;
};

}  // namespace

bool HasTranslatedMarker(const QObject* object) {
  // Only direct children are checked, matched by object name.
  for (const QObject* child : object->children()) {
    if (child->objectName() == QLatin1String(kTranslatedMarkerName)) {
      return true;
    }
  }
  return false;
}

void WalkWindowTexts(QObject* root, const i18n::Translator& rules, const TextChange& change) {
  // A fresh Walk per call, so the seen set starts empty each time.
  Walk(rules, change).Run(root);
}

}  // namespace qlx::reader::ui

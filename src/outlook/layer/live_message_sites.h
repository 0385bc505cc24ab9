#pragma once

// The message sites of one session component that are still referenced: whoever wants to see
// windows come and go (a test, a diagnostic) hands one to the component and reads it.

#include <algorithm>
#include <vector>

namespace qlx::outlook {

class TViDuroMessageSite;

class LiveMessageSites {
 public:
  const std::vector<TViDuroMessageSite*>& Sites() const { return m_sites; }
  bool Empty() const { return m_sites.empty(); }

 private:
  // Only a site adds itself when made and removes itself when its last reference goes.
  friend class TViDuroMessageSite;
  void Add(TViDuroMessageSite* site) { m_sites.push_back(site); }
  void Remove(TViDuroMessageSite* site) { std::erase(m_sites, site); }

  std::vector<TViDuroMessageSite*> m_sites;
};

}  // namespace qlx::outlook

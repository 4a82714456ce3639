// The suites under Node: a localStorage for the web storage's tests, as a browser keeps it (per
// key, strings), in memory for the process. Node 20 has none of its own.
if (typeof globalThis.localStorage === 'undefined') {
  const items = new Map();
  globalThis.localStorage = {
    getItem: (k) => (items.has(String(k)) ? items.get(String(k)) : null),
    setItem: (k, v) => {
      items.set(String(k), String(v));
    },
    removeItem: (k) => {
      items.delete(String(k));
    },
    clear: () => items.clear(),
    key: (i) => Array.from(items.keys())[i] ?? null,
    get length() {
      return items.size;
    },
  };
}

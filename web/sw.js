// The page's service worker: it keeps the files of one build, so that the page plays
// with no network once it has been visited. scripts/web.sh writes the build's name
// (a digest of its files) below; a new build is a new sw.js, which the browser
// installs beside the old one: it keeps the new build's files and waits until no tab
// plays the old build (a tab never gets the files of two builds), then drops the
// old build's, and the next visit plays the new one; or, when the player asks (the
// page's "Reload into it"), it takes over at once and the page reloads into it.
'use strict';
var BUILD = 'BUILD_ID';
var CACHE = 'vierfall-' + BUILD;
var FILES = ['./', 'index.html', 'page.js', 'page.css', 'vierfall.js', 'vierfall.wasm', 'manifest.webmanifest', 'icons/48.png', 'icons/64.png', 'icons/128.png', 'icons/256.png'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(function(name) { return new Request(name, {cache: 'no-cache'}); }));
  }));
});

// The page's "Reload into it": this build takes over at once.
self.addEventListener('message', function(event) {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('vierfall-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }));
});

// The build's files from the cache (the page's address whatever its options), all
// else from the network.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, {ignoreSearch: request.mode === 'navigate'}).then(function(kept) {
      return kept || fetch(request);
    });
  }));
});

// Keeps the page's files so that the game plays without a network once it
// has been visited: each file is fetched afresh while the network answers,
// and comes from the copy kept here when it does not.
'use strict';

var KEPT = 'snail';
var FILES = ['./', 'snail.js', 'snail.wasm', 'manifest.webmanifest', 'icon.svg', 'icon-192.png'];
var kept = FILES.map(function(file) { return new URL(file, self.registration.scope).href; });

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(KEPT).then(function(cache) { return cache.addAll(FILES); })
                      .then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(self.clients.claim());
});

// The page itself is asked for as ./, ./index.html or with a command line
// after the ?: all of them are the one page.
function keptUrl(request) {
  var url = new URL(request.url);
  url.search = '';
  if (url.href === new URL('index.html', self.registration.scope).href) return kept[0];
  return kept.indexOf(url.href) >= 0 ? url.href : null;
}

self.addEventListener('fetch', function(event) {
  var url = event.request.method === 'GET' ? keptUrl(event.request) : null;
  if (url === null) return;
  event.respondWith(fetch(event.request).then(function(response) {
    if (response.ok) {
      var copy = response.clone();
      event.waitUntil(caches.open(KEPT).then(function(cache) { return cache.put(url, copy); }));
    }
    return response;
  }).catch(function() {
    return caches.match(url).then(function(response) { return response || Response.error(); });
  }));
});

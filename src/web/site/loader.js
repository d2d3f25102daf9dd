// Starts Tintwell on this page (after the page's inline start, which chose the frame and shows the
// splash): fetches this version's file list, the code and the files the first screens need (with
// a progress bar under the splash art), starts the game, and fetches the rest behind it once the
// menu takes taps. Also: the browser's Back as the game's Back, the colour around the frame, the
// line over the game when progress cannot be kept, the end of the game, and the offline copy.
(function () {
  "use strict";
  var boot = window.twBoot, PAGE = boot.page, log = boot.log;
  var canvas = document.getElementById("canvas");
  var fill = document.getElementById("fill");
  var ASSETS = "/assets/";

  // No long-press menu, no scrolling or zooming over the game.
  ["contextmenu", "selectstart", "dragstart", "gesturestart"].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); });
  });
  document.addEventListener("touchmove", function (e) { e.preventDefault(); }, {passive: false});
  document.addEventListener("dblclick", function (e) { e.preventDefault(); });

  // The player's progress should outlast the browser's clean-ups of storage: asked on the first
  // touch, since some browsers ask the player.
  var persistAsked = false;
  function askPersist() {
    if (persistAsked) return;
    persistAsked = true;
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then(function (kept) {
        log("storage " + (kept ? "kept" : "may be cleared") + " by the browser");
      }, function () {});
  }
  ["pointerdown", "keydown"].forEach(function (type) {
    document.addEventListener(type, askPersist, {capture: true, passive: true});
  });

  // The line over the game when progress cannot be kept; it takes no taps but its button's.
  var line = document.getElementById("line"), lineKind = null;
  var lineTexts = {
    blocked: "Progress can't be saved in this browser",
    full: "Storage is full: new progress can't be saved (what was saved is kept)",
    "other-tab": "Tintwell is open in another tab: progress here is not saved"
  };
  function showLine(kind) {
    if (kind === lineKind) return;
    lineKind = kind;
    line.textContent = kind ? lineTexts[kind] : "";
    line.hidden = !kind;
    if (kind === "other-tab" && navigator.locks) {
      var here = document.createElement("button");
      here.textContent = "Play here instead";
      here.addEventListener("click", playHere);
      line.appendChild(here);
    }
  }

  // One tab at a time keeps the progress: the first holds a lock for as long as it is open.
  // Another tab plays but does not save, and says so; "Play here instead" takes the lock over
  // (the other tab then stops saving) and starts again from the progress stored.
  var LOCK = "tintwell:progress";
  function holdStore() {
    if (!navigator.locks || !window.isSecureContext) return Promise.resolve();
    // A tab being reloaded lets go of the lock only once its page has gone, so a tab waits a
    // moment for it before it takes another tab to hold it.
    var abort = new AbortController(), held = false;
    var timer = setTimeout(function () { abort.abort(); }, 1500);
    return new Promise(function (resolve) {
      navigator.locks.request(LOCK, {signal: abort.signal}, function () {
        held = true;
        clearTimeout(timer);
        resolve();
        return new Promise(function () {}); // held until the page goes
      }).catch(function (e) {
        if (e && e.name === "AbortError" && !held)
          blockStore("another tab of the game holds the progress; this tab's changes are not " +
                     "stored, so as not to overwrite that tab's progress");
        else if (e && e.name === "AbortError")
          blockStore("another tab of the game has taken over the progress; this tab's changes " +
                     "are not stored");
        else log("no lock on the progress: " + (e && e.message));
        resolve();
      });
    });
  }
  function blockStore(why) {
    window.Module = window.Module || {};
    Module.twStoreBlocked = why;
    showLine("other-tab");
  }
  function playHere() {
    navigator.locks.request(LOCK, {steal: true}, function () {
      location.reload();
      return new Promise(function () {});
    });
  }

  var progress = {total: 1, done: 0};
  function advance(bytes) {
    progress.done += bytes;
    fill.style.width = Math.min(100, 100 * progress.done / progress.total) + "%";
  }

  // The program is compiled while it downloads; its bytes are kept too, for the offline copy.
  // Resolves to [compiled module, bytes].
  function fetchProgram(url) {
    if (!WebAssembly.compileStreaming || !window.ReadableStream || !ReadableStream.prototype.tee)
      return fetchBytes(url, true).then(function (bytes) {
        return WebAssembly.compile(bytes).then(function (m) { return [m, bytes]; });
      });
    return fetch(url).then(function (response) {
      if (!response.ok || !response.body) throw new Error(url + ": " + response.status);
      var branches = response.body.tee();
      var compiled = WebAssembly.compileStreaming(new Response(branches[0], {
        headers: {"Content-Type": "application/wasm"}}));
      return Promise.all([compiled, bytesOf(branches[1].getReader(), true)]);
    });
  }

  function bytesOf(reader, counted) {
    var parts = [], length = 0;
    function pump() {
      return reader.read().then(function (step) {
        if (step.done) {
          var all = new Uint8Array(length), at = 0;
          parts.forEach(function (p) { all.set(p, at); at += p.length; });
          return all;
        }
        parts.push(step.value);
        length += step.value.length;
        if (counted) advance(step.value.length);
        return pump();
      });
    }
    return pump();
  }

  function fetchBytes(url, counted) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ": " + response.status);
      if (!response.body || !response.body.getReader)
        return response.arrayBuffer().then(function (b) {
          if (counted) advance(b.byteLength);
          return new Uint8Array(b);
        });
      return bytesOf(response.body.getReader(), counted);
    });
  }

  // @FILES@ (the site maker writes files.js here: the naming it shares with the service worker)

  function start(list) {
    if (list.version !== PAGE.version)
      throw new Error("the page and its file list are of different versions");
    var set = list.sets.indexOf(boot.set) >= 0 ? boot.set : "1x";
    var skinImage = "bg_" + (boot.storedSkin() + 1) + ".png";
    // name → {url, path in the game's file system, first}
    var files = {}, heads = [];
    list.files.forEach(function (f) {
      if (f.head) heads.push(f);
      // Images come in one set per pixel density; the page takes only its own. The splash
      // pictures are the page's own (the game draws its first frame at the menu).
      if ((f.set && f.set !== set) || f.splash) return;
      files[f.name] = {
        url: address(f),
        path: ASSETS + setFolder(f) + f.name,
        size: f.size,
        first: f.first || f.name === skinImage
      };
    });
    var names = Object.keys(files);
    var first = names.filter(function (n) { return files[n].first; });
    var rest = names.filter(function (n) { return !files[n].first; });
    var pending = {};
    rest.forEach(function (n) { pending[n] = true; });

    progress.total = list.program.size + first.reduce(function (s, n) {
      return s + files[n].size;
    }, 0);
    var code = fetchBytes(list.program.js, true);
    var wasm = fetchProgram(list.program.wasm);
    var firstData = Promise.all(first.map(function (n) { return fetchBytes(files[n].url, true); }));
    // A synchronous request (a file needed before it came behind) goes past the service worker,
    // straight to the network, so on a visit without one those are read from handles on the
    // offline copy instead. The handles come in while the game starts; the first screens need
    // none of them.
    var stored = {};
    if (window.caches && window.isSecureContext)
      Promise.all(rest.map(function (n) {
        return caches.match(new URL(files[n].url, boot.scope).href)
          .then(function (r) { return r && r.blob(); })
          .then(function (blob) { if (blob && pending[n]) stored[n] = blob; });
      })).catch(function (e) { log("offline copy unreadable: " + e.message); });

    function writeAsset(name, bytes) {
      var f = files[name];
      FS.mkdirTree(f.path.substring(0, f.path.lastIndexOf("/")));
      FS.writeFile(f.path, bytes);
      delete pending[name];
      delete stored[name];
    }

    Promise.all([code, wasm, firstData, holdStore()]).then(function (loaded) {
      var compiled = loaded[1][0], program = loaded[1][1];
      loaded[1] = null;
      var Module = window.Module = Object.assign(window.Module || {}, {
        canvas: canvas,
        instantiateWasm: function (imports, receive) {
          WebAssembly.instantiate(compiled, imports).then(function (instance) {
            receive(instance, compiled);
          }, function (e) { boot.fail("Tintwell could not start: " + e.message); });
          return {};
        },
        print: log,
        printErr: log,
        onAbort: function (what) { boot.fail("Tintwell stopped: " + what); },
        twFrame: boot.frame,
        preRun: [function () {
          FS.mkdirTree(ASSETS);
          // Sizes come from the 1x files' headers, written where a file has not come yet.
          heads.forEach(function (f) {
            if (set === "1x" && files[f.name] && !pending[f.name]) return;
            var b = atob(f.head), bytes = new Uint8Array(b.length);
            for (var i = 0; i < b.length; ++i) bytes[i] = b.charCodeAt(i);
            FS.writeFile(ASSETS + f.name, bytes);
          });
          first.forEach(function (n, i) { writeAsset(n, loaded[2][i]); });
          loaded[2] = null; // the file system holds its own copy
        }],
        postRun: [function () {
          Module.twReady = true;
          boot.resize = function (w, h) { Module._tw_set_frame(w, h); };
        }],
        // Seconds the splash art has been up: the game's splash lasts only what is left of its
        // time.
        twSplashShownFor: function () {
          return boot.splashShownAt === undefined ? 0
            : (performance.now() - boot.splashShownAt) / 1000;
        },
        // The game has drawn its first frame past the splash: the canvas takes the page's place.
        twShown: function () {
          canvas.style.visibility = "visible";
          document.getElementById("splash").style.display = "none";
        },
        // The rest waits until the menu answers taps, so that a visit has downloaded no more
        // than the first screens' files by then (one that ends at the splash has not paid for
        // the whole game). A file needed earlier is fetched on the spot (twFetchNow).
        twMenuTakesTaps: function () {
          if (Module.twMenuTookTapsAt) return;
          Module.twMenuTookTapsAt = Date.now(); // for the figures: the bytes until this moment
          fetchRest();
          keepForOffline(first).then(register);
        },
        twPending: function (name) { return pending[name] === true; },
        twFetchNow: function (name) {
          if (!pending[name]) return false;
          var url = stored[name] ? URL.createObjectURL(stored[name]) : files[name].url;
          var xhr = new XMLHttpRequest();
          xhr.open("GET", url, false);
          xhr.overrideMimeType("text/plain; charset=x-user-defined");
          try { xhr.send(null); } catch (e) { return false; }
          finally { if (stored[name]) URL.revokeObjectURL(url); }
          if (xhr.status !== 200) return false;
          var text = xhr.responseText, bytes = new Uint8Array(text.length);
          for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
          writeAsset(name, bytes);
          return true;
        },
        twStoreLine: showLine,
        twSetSurround: boot.setSurround,
        twQuit: quit
      });
      function arrived(name, bytes) {
        if (!pending[name]) return;
        writeAsset(name, bytes);
        Module.ccall("tw_asset_arrived", null, ["string"], [name]);
      }
      // Four at a time, in the list's order (the next screens' files come first).
      function fetchRest() {
        var queue = rest.slice();
        var running = 4;
        function next() {
          while (queue.length && !pending[queue[0]]) queue.shift();
          if (!queue.length) {
            if (--running === 0) keepForOffline(names).then(function () {
              Module.twOfflineKept = true; // everything fetched is kept (tests wait for it)
              release();
            });
            return;
          }
          var name = queue.shift();
          return fetchBytes(files[name].url, false).then(function (bytes) {
            arrived(name, bytes);
          }, function (e) {
            log("cannot fetch " + name + ": " + e.message);
          }).then(next);
        }
        for (var i = 0; i < 4; ++i) next();
      }
      function release() {
        // The page no longer needs its own copy of the code.
        loaded[0] = program = null;
      }
      // What this page holds, kept in this version's offline copy, so that a first visit (which
      // fetched it before any service worker took over) need not download it again: the code and
      // the first screens' files first, then the worker is installed, then everything else once
      // it has come. Only bytes that match their address's hash are kept.
      function canKeep() {
        return "serviceWorker" in navigator && window.isSecureContext && window.caches &&
               window.crypto && crypto.subtle;
      }
      function keepForOffline(which) {
        if (!canKeep()) return Promise.resolve();
        var kept = [[list.program.js, loaded[0], "text/javascript"],
                    [list.program.wasm, program, "application/wasm"]];
        which.forEach(function (n) {
          if (!pending[n]) kept.push([files[n].url, files[n].path, ""]);
        });
        return caches.open(boot.cacheName).then(function (cache) {
          return kept.reduce(function (done, k) {
            var url = new URL(k[0], boot.scope).href;
            return done.then(function () { return cache.match(url); }).then(function (hit) {
              if (hit || !k[1]) return;
              var bytes = typeof k[1] === "string" ? FS.readFile(k[1]) : k[1];
              var want = HASHED.exec(new URL(url).pathname);
              return hashOf(bytes).then(function (hash) {
                if (!want || hash !== want[1]) return log("not kept offline: " + k[0]);
                var headers = k[2] ? {"Content-Type": k[2]} : {};
                return cache.put(url, new Response(bytes, {headers: headers}));
              });
            });
          }, Promise.resolve());
        }).catch(function (e) {
          log("no offline copy: " + e.message);
        });
      }
      var script = document.createElement("script");
      script.src = URL.createObjectURL(new Blob([loaded[0]], {type: "text/javascript"}));
      script.onerror = function () { boot.fail("Tintwell could not load: its program is damaged"); };
      document.body.appendChild(script);
    }).catch(function (e) {
      boot.fail("Tintwell could not load: " + e.message);
    });
  }

  // The service worker of the version on the server; a page it already serves asks it, in the
  // background, whether a newer one is out (it installs that one completely, and it takes over
  // at a later start).
  function register() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    var check = navigator.serviceWorker.register("sw.js", {updateViaCache: "none"})
      .then(function (registration) {
        if (navigator.serviceWorker.controller) return registration.update();
      });
    var timeout = new Promise(function (resolve, reject) {
      setTimeout(function () { reject(new Error("no answer in 30 s")); }, 30000);
    });
    Promise.race([check, timeout]).catch(function (e) {
      log("no check for a newer version: " + e.message);
    });
  }

  // The browser's Back is the game's Back key: the page keeps one history entry of its own
  // above the page, and puts it back each time Back takes it.
  history.pushState({tintwell: true}, "");
  window.addEventListener("popstate", function () {
    history.pushState({tintwell: true}, "");
    if (window.Module && window.Module._tw_back) window.Module._tw_back();
  });

  // The quit prompt's Yes: leave for where the player came from; with nowhere to go back to,
  // the page says the game has ended and offers to play again.
  function quit() {
    canvas.style.display = "none";
    document.getElementById("splash").style.display = "";
    document.getElementById("bar").style.display = "none";
    var note = document.getElementById("note");
    note.textContent = "Tintwell has ended.";
    var again = document.createElement("button");
    again.textContent = "Play again";
    again.addEventListener("click", function () { location.reload(); });
    note.appendChild(document.createElement("br"));
    note.appendChild(again);
    history.go(-2);
  }

  // The first screens' downloads wait for the splash art (or a second at most), so that on a slow
  // link the player sees the game's splash before the program has come.
  var list = fetch(PAGE.list).then(function (r) {
    if (!r.ok) throw new Error("its file list: " + r.status);
    return r.json();
  });
  var art = Promise.race([boot.artShown, new Promise(function (r) { setTimeout(r, 1000); })]);
  Promise.all([list, art]).then(function (got) { start(got[0]); }).catch(function (e) {
    boot.fail("Tintwell could not load: " + e.message);
  });
})();

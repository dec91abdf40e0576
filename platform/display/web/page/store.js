// The file store every page of the site shares: the programs' folder /store, each of its files
// a record of its own in the browser (IndexedDB) under its name. A file goes to the store at
// the program's next turn after the program wrote to it (so every answered number is kept, as
// natively), and a page writes only the files it changed itself, so no tab puts its older copy
// over another's. Pages read the store at start, when another tab says it has changed it
// (BroadcastChannel) and when they come back into view. The page's list of the files: each a
// download link, renamed or deleted there, and the upload of a file from the computer.
"use strict";

const SuiteStore = (() => {
  const STORE = "/store";
  const EXAMPLES = "/examples";
  const DATABASE = "suite-files";
  const FILES = "files";  // {name, data (Uint8Array), modified (ms since 1970)}, keyed by name
  const MARKS = "marks";  // {key, value}: "examplesGiven", "migrated"
  // The store's former shape: the folder's whole view, a record a path, written over the
  // browser's copy whenever a program ended.
  const OLD_DATABASE = "/store";
  const OLD_FILES = "FILE_DATA";
  const OLD_EXAMPLES_GIVEN = ".examples-given";
  // The longest name of a file, in bytes of UTF-8.
  const NAME_BYTES = 255;
  // NOTE: Chromium saves a download as NAME.crdownload until it is complete, so a name of more
  // than 255 - 11 bytes never downloads; the link does nothing at all.
  const DOWNLOAD_NAME_BYTES = 240;
  const OPEN_SECONDS = 10;
  // What a downloaded file's name cannot hold on some computer; browsers put "_" in its place.
  const NOT_IN_DOWNLOADS = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;

  // The letters beyond ASCII that the text screen shows and its keyboard types: code page
  // 437's upper half.
  const TEXT_SCREEN_LETTERS = new Set("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0");

  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const byteLength = (text) => encoder.encode(text).length;

  let database = null;   // the promise of the IDBDatabase, or of null where the browser keeps none
  let noStore = "";      // why the browser keeps none
  let fs = null;         // the running (or ended) program's file system
  let folder = null;     // its node of /store
  let applying = false;  // the store's own writes into the folder, not the program's
  const known = new Map();     // name: the modified time of the store's copy the folder holds
  const written = new Set();   // the folder's file nodes written since the last save
  const removed = new Set();   // names the program took away (renamed or deleted)
  const saving = new Map();    // name: the number of its saves still under way
  const deleting = new Set();  // names whose deletion from the store is under way
  const unsaved = new Map();   // name: why the browser did not keep the folder's copy
  let leftOut = [];            // {key, line}: the store's records that are no files
  let saveQueued = false;

  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("suite-files") : null;
  const tell = () => { if (channel) channel.postMessage("changed"); };

  // The reason a browser's refusal gives, in the page's words.
  function why(error) {
    if (!error) return "the browser gave no reason";
    if (error.name === "QuotaExceededError")
      return "the browser's room for this site's files is full";
    return error.message || String(error.name || error);
  }

  const requested = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const finished = (transaction) => new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error || new Error("the browser broke the save off"));
  });

  // Every record of an object store in key order: visit(key, value).
  function eachRecord(objectStore, visit) {
    return new Promise((resolve, reject) => {
      const request = objectStore.openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) {
          resolve();
          return;
        }
        try {
          visit(cursor.primaryKey, cursor.value);
          cursor.continue();
        } catch (error) {
          reject(error);
        }
      };
      request.onerror = () => reject(request.error);
    });
  }

  // Bytes as a Uint8Array, or null for anything else.
  function bytes(value) {
    if (value instanceof Uint8Array) return value;
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    return null;
  }

  // Why name cannot be a file of the store, or "". newName: a name the learner gives, which
  // the system's files must be able to hold too (a program's own name stands as it is).
  function nameProblem(name, newName = false) {
    if (typeof name !== "string" || name === "") return "it has no name";
    if (name === "." || name === "..") return `"${name}" is no file's name`;
    if (/[/\u0000]/.test(name)) return "a name cannot hold \"/\" or a NUL";
    if (newName && byteLength(name) > NAME_BYTES) return `the name is longer than ${NAME_BYTES} bytes`;
    return "";
  }

  // name cut to at most limit bytes of UTF-8, its extension kept.
  function shorten(name, limit) {
    const dot = name.lastIndexOf(".");
    const extension = dot > 0 && name.length - dot <= 16 ? name.slice(dot) : "";
    const stem = [...name.slice(0, name.length - extension.length)];
    while (stem.length && byteLength(stem.join("") + extension) > limit) stem.pop();
    return stem.join("") + extension;
  }

  // The name a file downloads under, as the browser will take it, and why it differs (or "").
  function downloadName(name) {
    const reasons = [];
    let given = name;
    const odd = [...new Set(given.match(NOT_IN_DOWNLOADS) || [])];
    if (odd.length) {
      given = given.replace(NOT_IN_DOWNLOADS, "_");
      reasons.push(`a downloaded file's name cannot hold ${odd.map(shownCharacter).join(" or ")} on every computer`);
    }
    if (/^[.~]|[. ]$/.test(given)) {
      given = given.replace(/^[.~]+/, "").replace(/[. ]+$/, "");
      reasons.push("a downloaded file's name cannot start with \".\" or \"~\", nor end with \".\" or a space");
    }
    if (byteLength(given) > DOWNLOAD_NAME_BYTES) {
      given = shorten(given, DOWNLOAD_NAME_BYTES);
      reasons.push(`a downloaded file's name can be at most ${DOWNLOAD_NAME_BYTES} bytes long`);
    }
    if (given === "" || given === "." || given === "..") given = "file";
    return { name: given, why: reasons.join("; ") };
  }

  // A character of a name as a message shows it: in quotes, a control character by its code.
  function shownCharacter(c) {
    return c < " " || c === "\u007f" ? `\\x${c.charCodeAt(0).toString(16).padStart(2, "0")}` : `"${c}"`;
  }

  // The browser's database of the store, opened once.
  function open() {
    if (database) return database;
    database = new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(DATABASE, 1);
      } catch (error) {
        noStore = why(error);
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(FILES)) db.createObjectStore(FILES, { keyPath: "name" });
        if (!db.objectStoreNames.contains(MARKS)) db.createObjectStore(MARKS, { keyPath: "key" });
      };
      // NOTE: a store that never opens must not keep the program from starting.
      const late = setTimeout(() => {
        noStore = `it did not open its store within ${OPEN_SECONDS} s`;
        resolve(null);
      }, OPEN_SECONDS * 1000);
      request.onsuccess = () => {
        clearTimeout(late);
        const db = request.result;
        // A newer page's store asks for the database: this page lets go and opens it again.
        db.onversionchange = () => {
          db.close();
          database = null;
        };
        resolve(db);
      };
      request.onerror = () => {
        clearTimeout(late);
        noStore = why(request.error);
        resolve(null);
      };
    });
    return database;
  }

  // The former store's database, or null where there is none (never made by asking).
  function openOld() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(OLD_DATABASE);
      } catch {
        resolve(null);
        return;
      }
      // NOTE: a database that does not exist is made by its opening; aborting its making
      // leaves none behind.
      request.onupgradeneeded = (event) => {
        if (event.oldVersion === 0) request.transaction.abort();
      };
      request.onsuccess = () => {
        const db = request.result;
        if (db.objectStoreNames.contains(OLD_FILES)) {
          resolve(db);
        } else {
          db.close();
          resolve(null);
        }
      };
      request.onerror = () => resolve(null);
    });
  }

  async function marked(db, key) {
    const mark = await requested(db.transaction(MARKS, "readonly").objectStore(MARKS).get(key));
    return Boolean(mark && mark.value);
  }

  // The files of the former store put into this one, once; a file already here stays as it is.
  async function migrate(db) {
    if (await marked(db, "migrated")) return;
    const old = await openOld();
    const files = [];
    let examplesGiven = false;
    if (old) {
      try {
        await eachRecord(old.transaction(OLD_FILES, "readonly").objectStore(OLD_FILES), (key, value) => {
          if (typeof key !== "string" || !key.startsWith(`${STORE}/`)) return;
          const name = key.slice(STORE.length + 1);
          const isFolder = value && typeof value.mode === "number" && (value.mode & 0o170000) === 0o040000;
          if (isFolder) return;
          if (name === OLD_EXAMPLES_GIVEN) {
            examplesGiven = true;
            return;
          }
          const data = value ? bytes(value.contents) : null;
          let problem = name.includes("/") ? "files in folders are not kept" : nameProblem(name);
          if (!problem && !data) problem = "its contents are not bytes";
          if (problem) {
            leftOut.push({ line: `"${name}" of the former store is left out: ${problem}.` });
            return;
          }
          const time = value.timestamp instanceof Date ? value.timestamp.getTime() : value.timestamp;
          files.push({ name, data, modified: Number.isFinite(time) ? time : Date.now() });
        });
      } catch (error) {
        leftOut.push({ line: `The files of the former store could not be read (${why(error)}).` });
        old.close();
        return;
      }
      old.close();
    }
    const transaction = db.transaction([FILES, MARKS], "readwrite");
    const store = transaction.objectStore(FILES);
    for (const file of files) {
      store.get(file.name).onsuccess = (event) => {
        if (event.target.result === undefined) store.put(file);
      };
    }
    if (examplesGiven) transaction.objectStore(MARKS).put({ key: "examplesGiven", value: true });
    transaction.objectStore(MARKS).put({ key: "migrated", value: true });
    await finished(transaction);
  }

  // The example scenarios, put into the store once, so a file the learner deleted stays away.
  async function giveExamples(db) {
    const examples = fs.readdir(EXAMPLES).filter((name) => name !== "." && name !== "..")
      .map((name) => ({ name, data: fs.readFile(`${EXAMPLES}/${name}`), modified: Date.now() }));
    const transaction = db.transaction([FILES, MARKS], "readwrite");
    const files = transaction.objectStore(FILES);
    const marks = transaction.objectStore(MARKS);
    marks.get("examplesGiven").onsuccess = (event) => {
      if (event.target.result && event.target.result.value) return;
      for (const example of examples) {
        files.get(example.name).onsuccess = (found) => {
          if (found.target.result === undefined) files.put(example);
        };
      }
      marks.put({ key: "examplesGiven", value: true });
    };
    await finished(transaction);
  }

  // Every record of the store that is a file, by name; the others noted in leftOut.
  async function readRecords(db) {
    const records = new Map();
    const skipped = [];
    await eachRecord(db.transaction(FILES, "readonly").objectStore(FILES), (key, value) => {
      const shown = typeof key === "string" ? `"${key}"` : String(key);
      let problem = value && typeof value === "object" ? nameProblem(value.name) : "it is no file's record";
      if (!problem && !bytes(value.data)) problem = "its contents are not bytes";
      if (!problem && !Number.isFinite(value.modified)) problem = "its time of writing is not a number";
      if (problem) skipped.push({ key, line: `A stored file ${shown} is left out: ${problem}.` });
      else records.set(value.name, { name: value.name, data: bytes(value.data), modified: value.modified });
    });
    leftOut = leftOut.filter((entry) => entry.key === undefined).concat(skipped);
    return records;
  }

  const pathOf = (name) => `${STORE}/${name}`;

  // The folder's file of that name, or null.
  function nodeOf(name) {
    try {
      const node = fs.lookupNode(folder, name);
      return fs.isFile(node.mode) ? node : null;
    } catch {
      return null;
    }
  }

  // The name of a file node of the folder, or null when it is none (or no longer there).
  function nameOf(node) {
    if (!node || node.parent !== folder || !fs.isFile(node.mode)) return null;
    return nodeOf(node.name) === node ? node.name : null;
  }

  // Whether the program has the file open.
  const isOpen = (node) => fs.streams.some((stream) => stream && stream.node === node);

  // Whether the folder's copy has changes of this page's that are not in the store yet.
  function changedHere(name) {
    const node = nodeOf(name);
    return (node && written.has(node)) || removed.has(name) || (saving.get(name) || 0) > 0 ||
      deleting.has(name) || unsaved.has(name);
  }

  // The store's own changes of the folder, which are not the program's.
  function quietly(change) {
    applying = true;
    try {
      return change();
    } finally {
      applying = false;
    }
  }

  function putLocal(record) {
    quietly(() => {
      fs.writeFile(pathOf(record.name), record.data);
      fs.utime(pathOf(record.name), record.modified, record.modified);
    });
    known.set(record.name, record.modified);
  }

  // The folder brought up to the store's records: files other pages wrote or changed are put
  // in, files they deleted taken out. The folder's own changes not yet saved, and the files the
  // program has open, stay as they are (until the next time). before: known as the records
  // were asked for.
  function apply(records, before) {
    for (const record of records.values()) {
      const node = nodeOf(record.name);
      if (known.get(record.name) !== before.get(record.name)) continue;
      if (node && known.has(record.name) && record.modified <= known.get(record.name)) continue;
      if (changedHere(record.name) || (node && isOpen(node))) continue;
      try {
        putLocal(record);
      } catch (error) {
        leftOut.push({ line: `"${record.name}" could not be put in the program's folder (${why(error)}).` });
      }
    }
    for (const name of files()) {
      if (records.has(name) || !known.has(name) || known.get(name) !== before.get(name)) continue;
      const node = nodeOf(name);
      if (changedHere(name) || isOpen(node)) continue;
      quietly(() => fs.unlink(pathOf(name)));
      known.delete(name);
    }
  }

  let refreshing = null;
  let refreshAgain = false;

  // The folder and the list brought up to the store.
  async function refresh() {
    if (refreshing) {
      refreshAgain = true;
      return refreshing;
    }
    refreshing = (async () => {
      do {
        refreshAgain = false;
        const db = await open();
        if (!db || !fs) break;
        const before = new Map(known);
        try {
          apply(await readRecords(db), before);
          // Files the browser did not keep before are tried again.
          for (const name of unsaved.keys()) {
            if (nodeOf(name) && !saving.get(name)) saveFile(name);
          }
        } catch (error) {
          leftOut = [{ line: `The file store could not be read (${why(error)}).` }];
        }
      } while (refreshAgain);
      refreshing = null;
      list();
    })();
    return refreshing;
  }

  // The folder's copy of name put into the store; resolves to "" when the store has it, else
  // to why not.
  async function saveFile(name) {
    const data = fs.readFile(pathOf(name));
    const modified = Math.max(Date.now(), (known.get(name) || 0) + 1);
    saving.set(name, (saving.get(name) || 0) + 1);
    let problem = "";
    try {
      const db = await open();
      if (!db) throw new Error(noStore || "this browser keeps no files for this site");
      const transaction = db.transaction(FILES, "readwrite");
      const store = transaction.objectStore(FILES);
      // NOTE: a copy newer than this one (another tab's, written since) stays.
      store.get(name).onsuccess = (event) => {
        const stored = event.target.result;
        if (!(stored && Number.isFinite(stored.modified) && stored.modified > modified))
          store.put({ name, data, modified });
      };
      await finished(transaction);
      known.set(name, modified);
      unsaved.delete(name);
      tell();
    } catch (error) {
      problem = why(error);
      unsaved.set(name, problem);
    } finally {
      saving.set(name, saving.get(name) - 1);
      if (!saving.get(name)) saving.delete(name);
    }
    showProblems();
    list();
    return problem;
  }

  // Deletes name from the store; resolves to "" when done, else to why not.
  async function deleteRecord(name) {
    deleting.add(name);
    try {
      const db = await open();
      if (!db) return "";
      const transaction = db.transaction(FILES, "readwrite");
      transaction.objectStore(FILES).delete(name);
      await finished(transaction);
      known.delete(name);
      tell();
      return "";
    } catch (error) {
      return why(error);
    } finally {
      deleting.delete(name);
    }
  }

  // What the program changed since the last turn, to the store.
  function saveNow() {
    saveQueued = false;
    if (!fs) return;
    const names = new Set();
    for (const node of written) {
      const name = nameOf(node);
      if (name !== null) names.add(name);
    }
    written.clear();
    for (const name of removed) {
      if (!nodeOf(name)) {
        deleteRecord(name);
        unsaved.delete(name);
      } else {
        names.add(name);
      }
    }
    removed.clear();
    for (const name of names) saveFile(name);
    if (!names.size) list();
  }

  // NOTE: a microtask runs once the program has handed the thread to the browser, at its next
  // poll, pause or wait: after the answer's line is in the file, before the next key.
  function queueSave() {
    if (saveQueued) return;
    saveQueued = true;
    queueMicrotask(saveNow);
  }

  function noteWritten(node) {
    if (applying || nameOf(node) === null) return;
    written.add(node);
    queueSave();
  }

  // The program's file system calls that change the folder, followed.
  function watch() {
    const { open: openFile, write, truncate, rename, unlink, close } = fs;
    fs.open = (...args) => {
      const stream = openFile(...args);
      if ((stream.flags & 3) !== 0) noteWritten(stream.node);  // O_WRONLY or O_RDWR
      return stream;
    };
    fs.write = (stream, ...args) => {
      const count = write(stream, ...args);
      noteWritten(stream.node);
      return count;
    };
    fs.truncate = (path, ...args) => {
      truncate(path, ...args);
      noteWritten(typeof path === "string" ? fs.lookupPath(path).node : path);
    };
    fs.rename = (from, to) => {
      const node = fs.lookupPath(from).node;
      const name = nameOf(node);
      rename(from, to);
      if (name === null || applying) return;
      removed.add(name);
      noteWritten(node);
      queueSave();
    };
    fs.unlink = (path) => {
      const name = nameOf(fs.lookupPath(path).node);
      unlink(path);
      if (name === null || applying) return;
      removed.add(name);
      queueSave();
    };
    // A file another page changed while the program had it open is taken in once it is closed.
    fs.close = (stream) => {
      close(stream);
      if (nameOf(stream.node) !== null) setTimeout(refresh, 0);
    };
  }

  // Before the program starts (a preRun of its module): the store read into the program's
  // folder, which is made its working folder.
  function mount(owner) {
    fs = owner.FS;
    fs.mkdir(STORE);
    folder = fs.lookupPath(STORE).node;
    fs.chdir(STORE);
    leftOut = [];
    known.clear();
    written.clear();
    removed.clear();
    unsaved.clear();
    owner.addRunDependency("store");
    (async () => {
      const db = await open();
      if (!db) {
        leftOut = [{ line: `This browser keeps no files for this site (${noStore}): files last only this visit.` }];
        for (const name of fs.readdir(EXAMPLES)) {
          if (name !== "." && name !== "..")
            quietly(() => fs.writeFile(pathOf(name), fs.readFile(`${EXAMPLES}/${name}`)));
        }
        return;
      }
      try {
        await migrate(db);
      } catch (error) {
        leftOut.push({ line: `The files of the former store could not be taken over (${why(error)}).` });
      }
      try {
        await giveExamples(db);
      } catch (error) {
        leftOut.push({ line: `The example scenarios could not be put in the store (${why(error)}).` });
      }
      await refresh();
    })().catch((error) => {
      leftOut.push({ line: `The file store could not be read (${why(error)}).` });
    }).finally(() => {
      watch();
      showProblems();
      list();
      owner.removeRunDependency("store");
    });
  }

  // The names of the folder's files, in the order of a dictionary (case and accents after the
  // letters themselves).
  const collator = new Intl.Collator(undefined, { numeric: true });
  function files() {
    if (!fs || !folder) return [];
    return fs.readdir(STORE).filter((name) => name !== "." && name !== ".." && nodeOf(name))
      .sort(collator.compare);
  }

  // The files the browser did not keep, said next to the status line, where the learner looks.
  function showProblems() {
    const alert = $("store-alert");
    if (!alert) return;
    const lost = [...unsaved.entries()].filter(([name]) => nodeOf(name));
    alert.hidden = lost.length === 0;
    alert.textContent = lost.length === 0 ? "" : lost.map(([name, reason]) =>
      `"${name}" is not kept by this browser (${reason}): download it from the list of files to keep it.`).join(" ");
  }

  // The line under the list that answers the last upload, rename or deletion; an answer to an
  // earlier one that comes later (an upload is read and saved in the background) stays unsaid.
  let actions = 0;
  const nextAction = () => ++actions;
  function say(text, trouble = false, action = actions) {
    const message = $("file-message");
    if (action !== actions) return;
    if (!message) return;
    message.textContent = text;
    message.classList.toggle("trouble", trouble);
  }

  // A long name shown by its start and end.
  function abridged(name) {
    const letters = [...name];
    return letters.length <= 80 ? name : `${letters.slice(0, 40).join("")}…${letters.slice(-16).join("")}`;
  }

  function sizeText(size) {
    if (size < 1024) return size === 1 ? "1 byte" : `${size} bytes`;
    if (size < 1024 * 1024) return `${(size / 1024).toFixed(1)} KB`;
    return `${(size / 1024 / 1024).toFixed(1)} MB`;
  }

  // A button; label: what a screen reader says of it, when its text alone does not say enough.
  function button(text, action, label = "") {
    const element = document.createElement("button");
    element.type = "button";
    element.textContent = text;
    if (label) element.setAttribute("aria-label", label);
    element.addEventListener("click", action);
    return element;
  }

  // A file's row: its download link, size and buttons; notes on its download name and on a
  // copy the browser did not keep.
  function fileRow(name) {
    const item = document.createElement("li");
    item.className = "file";
    item.dataset.name = name;
    const line = document.createElement("div");
    line.className = "file-line";
    const link = document.createElement("a");
    const download = downloadName(name);
    link.className = "file-name";
    link.textContent = name;
    link.download = download.name;
    link.href = "#";
    // Made when asked for, so the link always gives the file as it is now.
    link.addEventListener("click", () => {
      const data = fs.readFile(pathOf(name));
      link.href = URL.createObjectURL(new Blob([data], { type: "application/octet-stream" }));
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    });
    const size = document.createElement("span");
    size.className = "file-size";
    size.textContent = sizeText(nodeOf(name).usedBytes || 0);
    const actions = document.createElement("span");
    actions.className = "file-actions";
    actions.append(size, button("Rename", () => startRename(item, name), `Rename ${name}`),
                   button("Delete", () => askDelete(item, name), `Delete ${name}`));
    line.append(link, actions);
    item.append(line);
    const note = (text, trouble) => {
      const element = document.createElement("p");
      element.className = trouble ? "file-note trouble" : "file-note";
      element.textContent = text;
      item.append(element);
    };
    const foreign = [...new Set([...name].filter((c) => (c < " " || c > "~") && !TEXT_SCREEN_LETTERS.has(c)))];
    if (foreign.length) {
      note(`Its name holds ${foreign.map(shownCharacter).join(", ")}, which the programs' screen cannot ` +
           "type: rename it to open it in a program.");
    }
    if (download.name !== name) note(`Downloads as "${abridged(download.name)}": ${download.why}.`);
    if (unsaved.has(name)) note(`Not kept by this browser: ${unsaved.get(name)}.`, true);
    return item;
  }

  function startRename(item, name) {
    const form = document.createElement("form");
    form.className = "file-line";
    const field = document.createElement("input");
    field.value = name;
    field.setAttribute("aria-label", `New name of "${name}"`);
    const cancel = button("Cancel", () => list(true));
    const confirm = document.createElement("button");
    confirm.textContent = "Rename";
    form.append(field, confirm, cancel);
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      renameFile(name, field.value.normalize("NFC"));
    });
    field.addEventListener("keydown", (event) => {
      if (event.key === "Escape") list(true);
    });
    item.replaceChildren(form);
    $("file-list").dataset.editing = "rename";
    field.focus();
    field.select();
  }

  async function renameFile(from, to) {
    nextAction();
    if (to === from) {
      list(true);
      return;
    }
    const problem = nameProblem(to, true);
    if (problem) {
      say(`"${from}" cannot be renamed "${to}": ${problem}.`, true);
      return;
    }
    if (nodeOf(to)) {
      say(`"${from}" cannot be renamed "${to}": there is a file of that name already.`, true);
      return;
    }
    const node = nodeOf(from);
    if (!node) return;
    quietly(() => fs.rename(pathOf(from), pathOf(to)));
    const wasUnsaved = unsaved.has(from);
    unsaved.delete(from);
    const failed = await saveFile(to);
    if (failed) {
      quietly(() => fs.rename(pathOf(to), pathOf(from)));
      unsaved.delete(to);
      if (wasUnsaved) unsaved.set(from, failed);
      say(`"${from}" could not be renamed: ${failed}.`, true);
    } else {
      const left = await deleteRecord(from);
      say(left ? `Renamed "${from}" to "${to}", but the store still holds "${from}" too (${left}).`
               : `Renamed "${from}" to "${to}".`, Boolean(left));
    }
    showProblems();
    list(true);
  }

  function askDelete(item, name) {
    const line = document.createElement("div");
    line.className = "file-line";
    const question = document.createElement("span");
    question.className = "file-name";
    question.textContent = `Delete "${name}" for good?`;
    const yes = button("Delete", () => deleteFile(name));
    line.append(question, yes, button("Keep", () => list(true)));
    item.replaceChildren(line);
    $("file-list").dataset.editing = "delete";
    yes.focus();
  }

  async function deleteFile(name) {
    nextAction();
    const failed = await deleteRecord(name);
    if (failed) {
      say(`"${name}" could not be deleted: ${failed}.`, true);
    } else {
      if (nodeOf(name)) quietly(() => fs.unlink(pathOf(name)));
      unsaved.delete(name);
      say(`Deleted "${name}".`);
    }
    showProblems();
    list(true);
  }

  async function removeRecord(key) {
    try {
      const db = await open();
      const transaction = db.transaction(FILES, "readwrite");
      transaction.objectStore(FILES).delete(key);
      await finished(transaction);
      leftOut = leftOut.filter((entry) => entry.key !== key);
      tell();
    } catch (error) {
      say(`The record could not be removed: ${why(error)}.`, true);
    }
    list();
  }

  // The list of files made anew; while a name is typed for a file, only when anew is true.
  // NOTE: made again only when what it shows has changed, so a link is not taken away from
  // under the pointer.
  let listed = "";
  function list(anew = false) {
    const fileList = $("file-list");
    if (!fileList || (!anew && fileList.dataset.editing)) return;
    const names = files();
    const shows = JSON.stringify([names.map((name) => [name, nodeOf(name).usedBytes, unsaved.get(name)]),
                                  leftOut.map((entry) => entry.line)]);
    if (!anew && shows === listed) return;
    listed = shows;
    delete fileList.dataset.editing;
    fileList.replaceChildren(...names.map(fileRow));
    if (!names.length) fileList.textContent = "No files yet.";
    const notes = $("store-notes");
    if (!notes) return;
    notes.replaceChildren(...leftOut.map((entry) => {
      const item = document.createElement("li");
      item.textContent = `${entry.line} `;
      if (entry.key !== undefined) item.append(button("Remove it", () => removeRecord(entry.key)));
      return item;
    }));
    notes.hidden = leftOut.length === 0;
  }

  // The name an uploaded file is kept under: the browser's name, changed only where a download
  // could not give it back; and why it was changed (or "").
  function uploadName(original) {
    const name = original.normalize("NFC");
    const download = downloadName(name);
    return byteLength(download.name) > NAME_BYTES ? { name: shorten(download.name, NAME_BYTES), why: download.why }
      : download;
  }

  // The upload's change event: the file chosen put into the store.
  async function add(event) {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file) return;
    const action = nextAction();
    if (!fs || !folder) {
      say(`"${file.name}" cannot be added before the program's files are ready.`, true);
      return;
    }
    const { name, why: changed } = uploadName(file.name);
    let data;
    try {
      data = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      say(`"${file.name}" could not be read: ${why(error)}.`, true, action);
      return;
    }
    const replaced = Boolean(nodeOf(name));
    quietly(() => fs.writeFile(pathOf(name), data));
    say(`Adding "${name}"...`, false, action);
    const failed = await saveFile(name);
    const as = name === file.name ? `"${name}"` : `"${file.name}" as "${name}" (${changed})`;
    const instead = replaced ? `, in place of the file of that name` : "";
    if (failed) say(`Added ${as}${instead} to this page only: the browser did not keep it (${failed}).`, true, action);
    else say(`Added ${as}${instead}.`, false, action);
    if (SuiteProgram.running) $("screen").focus();
  }

  // After a program has ended or keeps its last screen: what it wrote saved now, the list anew.
  function saveAndList() {
    saveNow();
  }

  if (channel) channel.onmessage = () => refresh();
  window.addEventListener("focus", () => refresh());
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") refresh();
  });
  // NOTE: a page closed with files the browser did not keep asks first.
  // Whether every change the program made has reached the store (or failed to): no save or
  // deletion waits or is under way.
  const settled = () => !saveQueued && written.size === 0 && removed.size === 0 &&
    saving.size === 0 && deleting.size === 0;

  // NOTE: a page closed while a save is under way loses it (the browser ends the page's
  // transactions with it), so the browser asks then too, as for a save that failed.
  window.addEventListener("beforeunload", (event) => {
    if (!settled() || [...unsaved.keys()].some((name) => nodeOf(name))) event.preventDefault();
  });

  return { mount, files, saveAndList, add, downloadName, settled };
})();

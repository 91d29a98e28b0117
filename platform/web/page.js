// The page's half of the browser layer: real DOM elements for the form and its controls, the
// two boxes as modal dialogs, the decimal separator, and the queue of user events that the
// program's event loop takes one at a time. Linked into the program ahead of Emscripten's
// runtime, so the C++ half reaches it as `Page`.
'use strict';

var Page = (() => {
  const KIND = { EDIT: 0, LABEL: 1, STATIC_TEXT: 2, BUTTON: 3 };
  // What the event loop is told, in the low four bits; a key in the next four and its
  // modifiers in the four after (the layer's TKey and TShiftState); the control's id above.
  const EVENT = { CLICK: 1, KEY: 2, REGIONAL: 3, MENU: 4 };
  // The keys the form may take, by the names the browser gives them, and the modifiers' bits:
  // both as the program defines them (defineKeys).
  let keyOf = new Map();
  let modifierBits = { shiftKey: 0, ctrlKey: 0, altKey: 0, metaKey: 0 };

  const controls = [null];  // by id; 0 is no control
  const forms = [null];
  const queue = [];
  let wake = null;
  let boxOpen = false;
  let menuOpen = false;
  let running = true;

  function post(kind, id = 0, key = 0, modifiers = 0) {
    queue.push(kind | (key << 4) | (modifiers << 8) | (id << 12));
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  // The form whose button the event in hand pressed, and whether a box showed meanwhile:
  // what the address follows once the program is done with it.
  let pressed = null;
  let boxShown = false;

  async function nextEvent() {
    if (pressed !== null && !boxShown) showLink(pressed);
    pressed = null;
    while (queue.length === 0) await new Promise((resume) => { wake = resume; });
    const event = queue.shift();
    boxShown = false;
    pressed = formPressed(event);
    return event;
  }

  function formPressed(event) {
    const control = controls[event >> 12];
    const kind = event & 0xF;
    const presses = kind === EVENT.CLICK || (kind === EVENT.KEY && ((event >> 4) & 0xF) === keyOf.get('Enter'));
    return presses && control && control.kind === KIND.BUTTON ? control.form : null;
  }

  // Whether the program has handled every event and waits for the next (or for a box or a
  // menu to close), or has ended: what a test waits for after each step.
  const idle = () => !running || boxOpen || menuOpen ||
    (queue.length === 0 && wake !== null && clipboardWrites === 0);

  function element(tag, className) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    return node;
  }

  // Texts to and from the program's memory, as UTF-8 with their length.
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  const fromC = (data, size) => (size > 0 ? decoder.decode(HEAPU8.subarray(data, data + size)) : '');
  // A copy in the program's memory, for the caller to free.
  function copyToC(bytes) {
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    return copy;
  }
  function toC(text, data, size) {
    const bytes = encoder.encode(text);
    HEAP32[data >> 2] = copyToC(bytes);
    HEAP32[size >> 2] = bytes.length;
  }
  const utf8Length = (text) => encoder.encode(text).length;
  const utf16Length = (bytes, size) => decoder.decode(bytes.subarray(0, size)).length;

  // ---- forms

  function createForm(name, caption, width, height, font) {
    const id = forms.length;
    const box = element('section', 'form');
    box.id = name;
    box.style.width = `${width}px`;
    box.style.height = `${height}px`;
    box.style.font = font;
    // Its design size, which the style scales the form by to fit a narrow view.
    box.style.setProperty('--form-width', `${width}px`);
    // The form's caption is the page's heading, as the window's title is the program's name.
    const title = element('h1', 'caption');
    title.id = `${name}-caption`;
    title.textContent = caption;
    box.setAttribute('aria-labelledby', title.id);
    const client = element('div', 'client');
    const surface = element('div', 'surface');
    client.append(surface);
    box.append(title, client);
    // In the document from the start, unseen until shown, so that its controls can be measured;
    // in the place of the form the page painted before the program came, which it replaces
    // in the same task, unchanged.
    box.style.visibility = 'hidden';
    const painted = document.getElementById(name);
    if (painted) painted.replaceWith(box);
    else document.getElementById('desktop').append(box);
    // A click on the form's surface, a label or a static text leaves the focus where it is.
    box.addEventListener('mousedown', (event) => {
      const target = controls[event.target.dataset.control | 0];
      if (!target || target.kind === KIND.LABEL || target.kind === KIND.STATIC_TEXT) event.preventDefault();
    });
    forms.push({ box, title, surface, shown: false, tabOrder: [] });
    return id;
  }

  function showForm(id) {
    const form = forms[id];
    form.box.style.visibility = '';
    if (!linkFollowed) {
      linkFollowed = true;
      // Once the program waits for events, whose rule for entries the link asks.
      Promise.resolve().then(() => followLink(form));
    }
    form.shown = true;
  }

  function closeForm(id) {
    const form = forms[id];
    form.box.remove();
    form.shown = false;
  }

  const formShown = (id) => forms[id].shown;

  // Once every control is made, in one layout of the form: the surface as large as the
  // controls' extent, so that a smaller client area scrolls. (A static text, word-wrapped in
  // its box, shows only the lines that fit whole by its style; the layer sizes the ones that
  // size themselves.) The form's tab order (control ids) tells where Tab leaves the page.
  function arrangeForm(id, tabOrder) {
    const form = forms[id];
    form.tabOrder = tabOrder;
    let right = 0;
    let bottom = 0;
    for (const control of form.surface.children) {
      right = Math.max(right, control.offsetLeft + control.offsetWidth);
      bottom = Math.max(bottom, control.offsetTop + control.offsetHeight);
    }
    form.surface.style.width = `${right}px`;
    form.surface.style.height = `${bottom}px`;
    inReadingOrder(form.surface);
  }

  // The controls in the document in the order a reader meets them on the form: row by row
  // from the top, each row from the left (a control is on a row when it starts above the
  // bottom of the row's first control), each with its description after it.
  function inReadingOrder(surface) {
    const nodes = [...surface.querySelectorAll(':scope > [data-control]')]
      .sort((a, b) => a.offsetTop - b.offsetTop);
    const rows = [];
    for (const node of nodes) {
      const row = rows[rows.length - 1];
      if (row && node.offsetTop < row[0].offsetTop + row[0].offsetHeight) row.push(node);
      else rows.push([node]);
    }
    for (const node of rows.flatMap((row) => row.sort((a, b) => a.offsetLeft - b.offsetLeft))) {
      const description = document.getElementById(`${node.id}-description`);
      surface.append(node);
      if (description) surface.append(description);
    }
  }

  // ---- controls

  // Every change of an entry's text, typed, pasted, dropped or composed, as the program's rule
  // (FitEntryChange) leaves it: an insertion it cuts is stopped and the entry set as the rule
  // says (before the browser takes the line breaks out of a paste); what comes past that, a
  // composition, is set right after the change.
  function fitChange(id, before, after, caret, from = -1) {
    const beforeBytes = encoder.encode(before);
    const afterBytes = encoder.encode(after);
    const beforeCopy = copyToC(beforeBytes);
    const afterCopy = copyToC(afterBytes);
    try {
      _ec_fit_entry_change(id, beforeCopy, beforeBytes.length, afterCopy, afterBytes.length,
        utf8Length(after.slice(0, caret)), from < 0 ? -1 : utf8Length(after.slice(0, from)));
    } finally {
      _free(beforeCopy);
      _free(afterCopy);
    }
    const fitted = lastFit;
    const bytes = encoder.encode(fitted.text);
    return {
      text: fitted.text,
      from: utf16Length(bytes, fitted.from),
      caret: utf16Length(bytes, fitted.caret),
    };
  }
  let lastFit = null;
  const fitted = (data, size, from, caret) => {
    lastFit = { text: fromC(data, size), from, caret };
  };

  function followRule(id, input) {
    let before = input.value;
    let composing = false;
    const inserted = (event) => {
      if (event.data !== null) return event.data;
      return event.dataTransfer ? event.dataTransfer.getData('text/plain') : null;
    };
    const setRight = () => {
      const value = input.value;
      if (value === before) return;
      const fit = fitChange(id, before, value, input.selectionEnd);
      if (fit.text !== value) {
        input.value = fit.text;
        input.setSelectionRange(fit.caret, fit.caret);
      }
      before = fit.text;
    };
    input.addEventListener('compositionstart', () => { composing = true; });
    input.addEventListener('compositionend', () => {
      composing = false;
      setRight();
    });
    input.addEventListener('beforeinput', (event) => {
      if (composing || event.isComposing) return;
      before = input.value;
      const text = inserted(event);
      if (text === null || !event.inputType.startsWith('insert')) return;
      const head = before.slice(0, input.selectionStart);
      const after = head + text + before.slice(input.selectionEnd);
      const fit = fitChange(id, before, after, head.length + text.length, head.length);
      if (fit.text === after) return;
      event.preventDefault();
      if (fit.text !== before) replaceAsEdited(input, fit.text);
      input.setSelectionRange(fit.caret, fit.caret);
      before = fit.text;
    });
    input.addEventListener('input', (event) => {
      if (!composing && !event.isComposing) setRight();
    });
    // The program's own text starts the next change.
    return (value) => {
      input.value = value;
      before = value;
    };
  }

  // The entry's whole text replaced through the browser's own editing, one step that Undo
  // takes back to the text before.
  function replaceAsEdited(input, text) {
    input.select();
    if (text === '') document.execCommand('delete');
    else document.execCommand('insertText', false, text);
  }

  function createControl(formId, kind, name, left, top, width, height, text, font, tabStop) {
    const form = forms[formId];
    const id = controls.length;
    let node;
    if (kind === KIND.EDIT) {
      node = element('input', 'edit');
      node.type = 'text';
      node.value = text;
      node.autocomplete = 'off';
      node.spellcheck = false;
      node.setAttribute('autocapitalize', 'off');
    } else if (kind === KIND.BUTTON) {
      node = element('button', 'button');
      node.type = 'button';
      node.textContent = text;
      node.addEventListener('click', () => post(EVENT.CLICK, id));
    } else {
      // A label element is what assistive technology reads as a label, as on the desktop,
      // named by its text.
      node = element('label', kind === KIND.LABEL ? 'label' : 'static-text');
      const caption = element('span', 'caption-text');
      caption.textContent = text;
      node.append(caption);
      if (kind === KIND.STATIC_TEXT) node.tabIndex = -1;
    }
    if (!tabStop && kind !== KIND.STATIC_TEXT && kind !== KIND.LABEL) node.tabIndex = -1;
    node.id = name;
    node.dataset.control = id;
    node.style.left = `${left}px`;
    node.style.top = `${top}px`;
    node.style.width = `${width}px`;
    node.style.height = `${height}px`;
    node.style.font = font;
    form.surface.append(node);
    const control = { node, kind, form, tabStop, text };
    if (kind === KIND.EDIT) control.setValue = followRule(id, node);
    controls.push(control);
    return id;
  }

  const nodeOf = (id) => controls[id].node;

  function setVisible(id, visible) {
    nodeOf(id).hidden = !visible;
  }

  const visible = (id) => !nodeOf(id).hidden;

  function text(id) {
    const { node, kind } = controls[id];
    return kind === KIND.EDIT ? node.value : node.textContent;
  }

  function setText(id, value) {
    const { node, kind, setValue } = controls[id];
    if (kind === KIND.EDIT) setValue(value);
    else if (kind === KIND.BUTTON) node.textContent = value;
    else {
      node.firstChild.textContent = value;
    }
  }

  // In the control's font, on one line, in CSS pixels rounded up: measured on a canvas, so
  // that no layout of the page is needed. The font must be there (fontReady, loadFont).
  let measure = null;
  function textWidth(id, value) {
    if (measure === null) measure = document.createElement('canvas').getContext('2d');
    measure.font = nodeOf(id).style.font;
    return Math.ceil(measure.measureText(value).width);
  }
  const fontReady = (id, value) => document.fonts.check(nodeOf(id).style.font, value || 'X');
  const loadFont = (id, value) => document.fonts.load(nodeOf(id).style.font, value || 'X').catch(() => []);

  function setWidth(id, width) {
    nodeOf(id).style.width = `${width}px`;
  }

  // Focus as the keyboard gives it: an entry entered so has its whole text selected.
  function focus(id) {
    const { node, kind } = controls[id];
    node.focus({ preventScroll: false });
    if (kind === KIND.EDIT) node.select();
  }

  const focused = () => (document.activeElement && document.activeElement.dataset.control) | 0;

  function setHint(id, hint) {
    const node = nodeOf(id);
    if (hint === '') node.removeAttribute('title');
    else node.title = hint;
  }

  // Read from a hidden element, which every browser's accessibility tree supports.
  function setDescription(id, description) {
    const node = nodeOf(id);
    const holderId = `${node.id}-description`;
    let holder = document.getElementById(holderId);
    if (!holder) {
      holder = element('span');
      holder.id = holderId;
      holder.hidden = true;
      node.after(holder);
      node.setAttribute('aria-describedby', holderId);
    }
    holder.textContent = description;
  }

  function setLabelledBy(id, labelId) {
    nodeOf(id).setAttribute('aria-labelledby', nodeOf(labelId).id);
  }

  function click(id) {
    nodeOf(id).click();
  }

  // ---- the keyboard: what the program takes of a key goes to it, the rest to the control. The
  // decision is the program's (TakesKey) and made at once; what the key does runs next.

  function defineKeys(names, shift, control, alt, meta) {
    keyOf = new Map(names.split(',').map((pair) => {
      const at = pair.lastIndexOf('=');
      return [pair.slice(0, at), Number(pair.slice(at + 1))];
    }));
    modifierBits = { shiftKey: shift, ctrlKey: control, altKey: alt, metaKey: meta };
  }

  // Tab on the last tab stop (Shift+Tab on the first) is the browser's, so that the keyboard can
  // leave the page: from the form's last control in the document (its first), where the
  // browser's walk leaves it. The browser brings the focus back to the first control in the
  // document (or the last, backwards), which goes on to the first tab stop (the last), as
  // the program's walk would have it.

  let leaving = false;  // until the focus is back from where Tab took it

  function tabStops(form) {
    return form.tabOrder.map((id) => controls[id])
      .filter((control) => control.tabStop && !control.node.hidden && !control.node.disabled);
  }

  // The tab stop that Tab (Shift+Tab, `backward`) leaves the form from, in the tab order or
  // in the document.
  function edgeOf(form, backward, stops = tabStops(form)) {
    return backward ? stops[0] : stops[stops.length - 1];
  }

  const inDocumentOrder = (stops) => stops.sort((a, b) =>
    (a.node.compareDocumentPosition(b.node) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));

  // Whether Tab (Shift+Tab, `backward`) on control `id` leaves the form, and so is the
  // browser's: from its outermost control in the document.
  function leavesForm(id, backward) {
    const control = controls[id];
    if (!control || !control.form.shown || edgeOf(control.form, backward) !== control) return false;
    const outermost = edgeOf(control.form, backward, inDocumentOrder(tabStops(control.form)));
    if (outermost !== control) outermost.node.focus({ preventScroll: true });
    leaving = true;
    return true;
  }

  // Back on the first control in the document, the focus goes on to the first tab stop; on the
  // last, to the last: the program's walk from no control.
  document.addEventListener('focusin', (event) => {
    if (!leaving) return;
    leaving = false;
    const arrived = controls[(event.target.dataset && event.target.dataset.control) | 0];
    if (!arrived || !arrived.form.shown) return;
    const inDocument = inDocumentOrder(tabStops(arrived.form));
    const tab = keyOf.get('Tab');
    if (arrived === inDocument[0] && arrived !== edgeOf(arrived.form, true)) {
      post(EVENT.KEY, 0, tab);
    } else if (arrived === inDocument[inDocument.length - 1] && arrived !== edgeOf(arrived.form, false)) {
      post(EVENT.KEY, 0, tab, modifierBits.shiftKey);
    }
  });
  // The focus that a click gives stays where it is clicked.
  document.addEventListener('mousedown', () => { leaving = false; }, true);

  document.addEventListener('keydown', (event) => {
    if (boxOpen || menuOpen || event.defaultPrevented) return;
    if (!forms.some((form) => form && form.shown)) return;
    const key = keyOf.get(event.key) ?? keyOf.get(event.code);
    if (key === undefined) return;
    const modifiers = Object.entries(modifierBits)
      .reduce((held, [name, bit]) => (event[name] ? held | bit : held), 0);
    const id = focused();
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey && leavesForm(id, event.shiftKey)) return;
    if (_ec_takes_key(id, key, modifiers)) {
      event.preventDefault();
      post(EVENT.KEY, id, key, modifiers);
    } else if (event.key === 'Enter' && id !== 0 && controls[id].kind === KIND.BUTTON) {
      // A button's own Enter would press it; whether Enter presses is the program's.
      event.preventDefault();
    }
  }, true);

  // ---- the context menu: the program says whether it has one over the control (or the
  // form's surface, id 0); then shows it, and the page waits for a choice.

  let menuAt = { x: 0, y: 0 };

  document.addEventListener('contextmenu', (event) => {
    if (boxOpen || menuOpen) return;
    const target = event.target instanceof Element ? event.target : null;
    if (!target || !target.closest('.form .surface, .form .client')) return;
    const holder = target.closest('[data-control]');
    const id = holder ? holder.dataset.control | 0 : 0;
    if (!_ec_takes_context_menu(id)) return;
    event.preventDefault();
    if (event.button === -1 || (event.clientX === 0 && event.clientY === 0)) {
      const box = (holder || target).getBoundingClientRect();
      menuAt = { x: box.left, y: box.bottom };
    } else {
      menuAt = { x: event.clientX, y: event.clientY };
    }
    post(EVENT.MENU, id);
  }, true);

  // Up and Down move among the items, Enter and Space choose, Esc, a click elsewhere or the
  // page losing the focus close it: the item's index, or -1 for none.
  function showMenu(items) {
    return new Promise((resolve) => {
      const returnTo = document.activeElement;
      const menu = element('div', 'popup-menu');
      menu.setAttribute('role', 'menu');
      const entries = items.split('\n').map((caption) => {
        const item = element('div', 'popup-item');
        item.setAttribute('role', 'menuitem');
        item.tabIndex = -1;
        item.textContent = caption;
        menu.append(item);
        return item;
      });
      let closed = false;
      const close = (chosen) => {
        if (closed) return;
        closed = true;
        document.removeEventListener('mousedown', outside, true);
        window.removeEventListener('blur', cancel);
        menu.remove();
        menuOpen = false;
        if (returnTo && returnTo.isConnected) returnTo.focus();
        resolve(chosen);
      };
      const cancel = () => close(-1);
      const outside = (event) => {
        if (!menu.contains(event.target)) cancel();
      };
      menu.addEventListener('keydown', (event) => {
        const at = entries.indexOf(document.activeElement);
        if (event.key === 'Escape' || event.key === 'Tab') cancel();
        else if (event.key === 'Enter' || event.key === ' ') close(at);
        else if (event.key === 'ArrowDown') entries[(at + 1) % entries.length].focus();
        else if (event.key === 'ArrowUp') entries[(at + entries.length - 1) % entries.length].focus();
        else return;
        event.preventDefault();
        event.stopPropagation();
      });
      menu.addEventListener('mousedown', (event) => event.preventDefault());
      entries.forEach((item, index) => item.addEventListener('click', () => close(index)));
      menu.addEventListener('contextmenu', (event) => event.preventDefault());
      document.body.append(menu);
      menuOpen = true;
      menu.style.left = `${Math.max(0, Math.min(menuAt.x, window.innerWidth - menu.offsetWidth))}px`;
      menu.style.top = `${Math.max(0, Math.min(menuAt.y, window.innerHeight - menu.offsetHeight))}px`;
      document.addEventListener('mousedown', outside, true);
      window.addEventListener('blur', cancel);
      if (entries.length > 0) entries[0].focus();
    });
  }

  // ---- the clipboard

  // Written once the browser allows it; a refusal leaves the clipboard as it was.
  let clipboardWrites = 0;
  function setClipboard(text) {
    if (!navigator.clipboard) return;
    ++clipboardWrites;
    navigator.clipboard.writeText(text).catch(() => {}).finally(() => { --clipboardWrites; });
  }

  // ---- the boxes

  function stopIcon() {
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('class', 'stop-icon');
    svg.setAttribute('viewBox', '0 0 32 32');
    svg.setAttribute('aria-hidden', 'true');
    const circle = document.createElementNS(ns, 'circle');
    circle.setAttribute('cx', '16');
    circle.setAttribute('cy', '16');
    circle.setAttribute('r', '15');
    const cross = document.createElementNS(ns, 'path');
    cross.setAttribute('d', 'M10 10L22 22M22 10L10 22');
    svg.append(circle, cross);
    return svg;
  }

  // A modal box over the form: its caption, an icon for an error, the text as text and one
  // "OK" that Enter and Esc press too. The focus stays on "OK" whatever is clicked, the
  // backdrop included. Resolves when the box is closed.
  function showBox(error, caption, message) {
    return new Promise((resolve) => {
      const returnTo = document.activeElement;
      const dialog = element('dialog', error ? 'box error' : 'box');
      dialog.setAttribute('role', 'alertdialog');
      dialog.setAttribute('aria-modal', 'true');
      const title = element('div', 'caption');
      title.id = 'box-caption';
      title.textContent = caption;
      const body = element('div', 'box-body');
      if (error) body.append(stopIcon());
      const text = element('p', 'box-text');
      text.id = 'box-text';
      // A NUL shows, as its symbol.
      text.textContent = message.replace(/\0/g, '\u2400');
      body.append(text);
      const buttons = element('div', 'box-buttons');
      const ok = element('button', 'button');
      ok.type = 'button';
      ok.textContent = 'OK';
      buttons.append(ok);
      dialog.append(title, body, buttons);
      dialog.setAttribute('aria-labelledby', title.id);
      dialog.setAttribute('aria-describedby', text.id);

      let closed = false;
      const close = () => {
        if (closed) return;
        closed = true;
        removal.disconnect();
        window.removeEventListener('resize', recentre);
        dialog.close();
        dialog.remove();
        boxOpen = false;
        if (returnTo && returnTo.isConnected) returnTo.focus();
        resolve();
      };
      dialog.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          close();
        } else if (event.key === 'Tab') {
          event.preventDefault();
        }
      });
      dialog.addEventListener('cancel', (event) => {
        event.preventDefault();
        close();
      });
      dialog.addEventListener('mousedown', (event) => {
        if (event.target !== ok) event.preventDefault();
      });
      ok.addEventListener('click', close);
      // Taken out of the document by a script or an extension, the box is closed: the
      // browser has ended its modality, and so does the program.
      const removal = new MutationObserver(() => {
        if (!dialog.isConnected) close();
      });
      // On the form wherever a resize or a rotation puts it.
      const recentre = () => centreOnForm(dialog);
      window.addEventListener('resize', recentre);

      document.body.append(dialog);
      removal.observe(document.body, { childList: true });
      boxOpen = true;
      boxShown = true;
      dialog.showModal();
      centreOnForm(dialog);
      ok.focus();
    });
  }

  function centreOnForm(dialog) {
    const form = forms.find((candidate) => candidate && candidate.shown);
    if (!form) return;
    const area = form.box.getBoundingClientRect();
    // Measured at the view's corner, where its width is not squeezed by the edge.
    dialog.style.left = '0px';
    dialog.style.top = '0px';
    const left = area.left + (area.width - dialog.offsetWidth) / 2;
    const top = area.top + (area.height - dialog.offsetHeight) / 2;
    const view = document.documentElement;
    const within = (start, room) => Math.max(0, Math.min(Math.round(start), room));
    dialog.style.left = `${within(left, view.clientWidth - dialog.offsetWidth)}px`;
    dialog.style.top = `${within(top, view.clientHeight - dialog.offsetHeight)}px`;
  }

  // ---- the regional settings: the decimal sign of the browser's language, as Intl gives it
  // (whether it serves is the program's to judge)

  function readDecimalSeparator() {
    try {
      const decimal = new Intl.NumberFormat(navigator.language).formatToParts(1.5)
        .find((part) => part.type === 'decimal');
      return decimal ? decimal.value : '';
    } catch (failure) {
      // A language tag Intl does not know: none.
      return '';
    }
  }

  // Read first while the program's code compiles off this thread (the first use of Intl takes
  // a good part of the start-up), and again after every change of the language.
  let separator = null;
  const decimalSeparator = () => {
    if (separator === null) separator = readDecimalSeparator();
    return separator;
  };

  window.addEventListener('languagechange', () => {
    separator = null;
    post(EVENT.REGIONAL);
  });

  // ---- the address: a link such as ?C=6&H=12&O=6 fills the entries that those letters
  // name as if typed and presses «Расчёт»; after each press of a button the address is the
  // link of what is shown, or the plain page when no results are. Nothing is stored.

  const CALCULATE = 'Расчёт';
  let linkFollowed = false;  // by the first form shown

  const entriesOf = (form) => controls.filter((control) => control && control.form === form && control.kind === KIND.EDIT);

  function letterOf(entry) {
    const label = document.getElementById(entry.node.getAttribute('aria-labelledby') || '');
    return label ? label.textContent : '';
  }

  const resultsShown = (form) => controls.some((control) => control && control.form === form &&
    control.kind === KIND.LABEL && !control.node.hidden && control.node.textContent.trim() !== '');

  function followLink(form) {
    const query = new URLSearchParams(window.location.search);
    const filled = [];
    for (const entry of entriesOf(form)) {
      const letter = letterOf(entry);
      const text = letter !== '' ? query.get(letter) : null;
      if (text === null) continue;
      if (fitChange(controls.indexOf(entry), entry.node.value, text, text.length).text !== text) {
        const notice = document.getElementById('link-notice');
        if (notice) {
          notice.textContent = `Ссылка не заполнила поля: значение ${letter} в ней длиннее, чем помещается в поле.`;
          notice.hidden = false;
        }
        return;
      }
      filled.push([entry, text]);
    }
    if (filled.length === 0) return;
    filled.forEach(([entry, text]) => entry.setValue(text));
    const button = controls.findIndex((control) => control && control.form === form &&
      control.kind === KIND.BUTTON && control.node.textContent === CALCULATE);
    if (button > 0) post(EVENT.CLICK, button);
  }

  // A comma stays as typed: it is allowed in a query and reads as the decimal sign it is.
  const linkText = (text) => encodeURIComponent(text).replace(/%2C/g, ',');

  // The notice of a refused link goes with the first press that shows something else.
  function showLink(form) {
    if (!form.shown) return;
    const notice = document.getElementById('link-notice');
    if (notice) notice.hidden = true;
    const search = resultsShown(form)
      ? `?${entriesOf(form).filter((entry) => !entry.node.hidden)
        .map((entry) => `${linkText(letterOf(entry))}=${linkText(entry.node.value)}`).join('&')}`
      : '';
    const { pathname, hash } = window.location;
    if (window.location.search !== search) window.history.replaceState(window.history.state, '', pathname + search + hash);
  }

  // Whether the page holds what a reload would lose: a box, results, an entry changed; or
  // the program has ended, which a reload would start again unasked.
  const holdsWork = () => !running || boxOpen || forms.some((form) => form && form.shown &&
    (resultsShown(form) || entriesOf(form).some((entry) => entry.node.value !== entry.text)));

  // ---- the program's life

  // What keeps the program from starting where the page is, in words the user can act on.
  function obstacle() {
    if (typeof WebAssembly !== 'object') {
      return 'Этот браузер не может запустить программу: ей нужен WebAssembly, а в браузере его нет ' +
        'или он выключен. Откройте страницу в другом браузере или включите WebAssembly в настройках.';
    }
    if (window.location.protocol === 'file:') {
      return 'Программа не запускается из папки на диске: откройте её через веб-сервер, по адресу ' +
        'http:// или https://. Например, выполните в этой папке «python3 -m http.server» ' +
        'и откройте http://localhost:8000/.';
    }
    return null;
  }

  function setTitle(title) {
    document.title = title;
  }

  // The results in words, in the page's polite live region. A text equal to the last is
  // told again: a no-break space at its end alternates, so the region always changes.
  let announced = '';
  function announce(text) {
    const region = document.getElementById('announcement');
    if (!region) return;
    announced = announced === text ? `${text}\u00a0` : text;
    region.textContent = announced;
  }

  // The focus goes to the notice, which a screen reader then reads.
  function ended() {
    running = false;
    const notice = document.getElementById('ended');
    if (!notice) return;
    notice.hidden = false;
    const message = document.getElementById('ended-message');
    if (message) message.focus();
  }

  // The page's notice says that the program stopped, the failure after it; the form the page
  // painted before the program came would only look usable.
  function failed(failure) {
    running = false;
    for (const painted of document.querySelectorAll('#desktop > .form[inert]')) painted.remove();
    const notice = document.getElementById('failure');
    if (notice) {
      (notice.querySelector('.failure-detail') || notice).textContent = String(failure);
      notice.hidden = false;
    }
  }
  // Where the program cannot run, the notice is the reason, in words the user can act on.
  function cannotRun(message) {
    failed(message);
    const notice = document.getElementById('failure');
    if (notice) notice.textContent = message;
  }


  return {
    fromC, toC, nextEvent, idle, holdsWork, obstacle, createForm, showForm, closeForm, formShown, arrangeForm, createControl, setVisible,
    visible, text, setText, textWidth, fontReady, loadFont, setWidth, focus, focused, setHint, setDescription, setLabelledBy,
    click, fitted, defineKeys, showMenu, setClipboard, showBox, decimalSeparator, setTitle, announce, ended, failed, cannotRun,
  };
})();

// The program starts once its runtime is ready, the page is parsed (this script runs as soon
// as it arrives) and the form's font is there; the page says so when it has ended.
Module['noInitialRun'] = true;
const fontLoaded = document.fonts.load('13px Tahoma').catch(() => []);
const parsed = new Promise((resolve) => {
  if (document.readyState !== 'loading') resolve();
  else document.addEventListener('DOMContentLoaded', resolve, { once: true });
});
Module['onRuntimeInitialized'] = () => {
  Promise.all([fontLoaded, parsed]).then(() => {
    Promise.resolve(Module['ccall']('main', 'number', ['number', 'number'], [0, 0], { async: true }))
      .then(() => Page.ended(), Page.failed);
  });
};
Module['onAbort'] = (what) => (Page.obstacle() !== null ? Page.cannotRun(Page.obstacle()) : Page.failed(what));
// Nothing is fetched where the program cannot run; the page says why. Elsewhere the program's
// code is fetched from here on but compiled after the form's first paint, which neither its
// bytes nor its compilation may hold back. A page not shown paints no frame and compiles it
// at once.
if (Page.obstacle() !== null) {
  parsed.then(() => Page.cannotRun(Page.obstacle()));
  Module['instantiateWasm'] = () => ({});
} else if (!document.hidden && document.currentScript) {
  const url = document.currentScript.src.replace(/\.js$/, '.wasm');
  const code = fetch(url, { credentials: 'same-origin' });
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  // A host that sends the code with another type than application/wasm defeats streaming.
  const whole = (imports) => fetch(url, { credentials: 'same-origin' })
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.instantiate(bytes, imports));
  Module['instantiateWasm'] = (imports, receive) => {
    fontLoaded.then(painted)
      .then(() => {
        const compiled = WebAssembly.instantiateStreaming(code, imports).catch(() => whole(imports));
        Page.decimalSeparator();
        return compiled;
      })
      .then(({ instance, module }) => receive(instance, module), (failure) => Module['onAbort'](failure));
    return {};
  };
}

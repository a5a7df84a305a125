'use strict';
// The guide page: builds the grid of the chosen day from the page's one
// data object. Every text from the image reaches the page through
// textContent only.
(function () {
  // Once parsed, the data's text leaves the document: the page keeps one
  // copy of it, not two, and whatever walks the document skips it.
  const dataElement = document.getElementById('guide-data');
  const data = JSON.parse(dataElement.textContent);
  dataElement.remove();
  const MINUTES_PER_DAY = 1440;
  const WEEKDAYS = ['So', 'Mo', 'Di', 'Mi', 'Do', 'Fr', 'Sa'];

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }
  const pad = (n) => String(n).padStart(2, '0');
  const clock = (minute) => pad(Math.floor(minute / 60)) + ':' + pad(minute % 60);
  const length = (minutes) => Math.floor(minutes / 60) + ':' + pad(minutes % 60);
  const percent = (minutes) => (minutes * 100 / MINUTES_PER_DAY) + '%';

  function dayLabel(iso) {
    const [year, month, day] = iso.split('-').map(Number);
    return WEEKDAYS[new Date(Date.UTC(year, month - 1, day)).getUTCDay()] + ' ' + pad(day) + '.' + pad(month) + '.' + year;
  }

  // "#now=YYYY-MM-DDTHH:MM" sets "now"; "&focus=ID" moves the focus onto a block.
  function hashValue(name) {
    const found = new RegExp('[#&]' + name + '=([^&]*)').exec(location.hash);
    return found ? decodeURIComponent(found[1]) : null;
  }
  function now() {
    const given = /^(\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2})$/.exec(hashValue('now') || '');
    if (given) return { day: given[1], minute: Number(given[2]) * 60 + Number(given[3]) };
    const date = new Date();
    return {
      day: date.getFullYear() + '-' + pad(date.getMonth() + 1) + '-' + pad(date.getDate()),
      minute: date.getHours() * 60 + date.getMinutes(),
    };
  }

  function showHeader() {
    document.getElementById('file-name').textContent = data.file;
    const figures = document.getElementById('figures');
    for (const [name, value] of data.figures) {
      const pair = element('div');
      pair.append(element('dt', '', name), element('dd', '', value));
      figures.append(pair);
    }
    const warnings = document.getElementById('warnings');
    for (const warning of data.warnings) warnings.append(element('li', '', warning));
  }

  // The events of one service on one day: [start, title, flags, repeat] each.
  function* eventsOf(service, day) {
    const flat = service.days[day] || [];
    for (let i = 0; i < flat.length; i += 4) {
      yield { start: flat[i], title: data.titles[flat[i + 1]], flags: flat[i + 2], repeat: flat[i + 3] === 1 };
    }
  }

  const shownEvents = new Map();

  function showDetails(block) {
    const event = shownEvents.get(block.id);
    if (!event) return;
    for (const chosen of document.querySelectorAll('.event.chosen')) chosen.classList.remove('chosen');
    block.classList.add('chosen');
    const [title, subtitle, genre, duration, description] = event.title;
    const details = document.getElementById('details');
    details.replaceChildren(element('h2', '', title || '(ohne Titel)'));
    const list = element('dl');
    const add = (name, value) => list.append(element('dt', '', name), element('dd', '', value));
    add('Sender', event.service);
    if (subtitle !== null) add('Episode', subtitle);
    let time = dayLabel(event.day) + ', ' + clock(event.start);
    if (duration > 0) time += ' bis ' + clock((event.start + duration) % MINUTES_PER_DAY);
    if (event.start + duration > MINUTES_PER_DAY) time += ' (am nächsten Tag)';
    add('Zeit', time);
    add('Dauer', duration > 0 ? length(duration) : '0:00 (ein Zeitpunkt)');
    add('Genre', data.genres[genre] || 'Genre ' + genre);
    add('Ton und Bild', data.flags[event.flags] || 'keine Angabe');
    add('Wiederholung', event.repeat ? 'ja, derselbe Titelsatz wie ein früherer Termin' : 'nein');
    details.append(list);
    if (description) details.append(element('p', 'description', description));
  }

  function hourAxis(clockChange) {
    const row = element('div', 'row axis');
    row.append(element('div', 'name', 'Uhrzeit'));
    const track = element('div', 'track');
    for (let hour = 0; hour < 24; ++hour) {
      const mark = element('span', 'hour', pad(hour));
      if (clockChange && clockChange.hour === hour) {
        mark.classList.add('clock-change');
        mark.title = clockChange.text;
      }
      mark.style.left = percent(hour * 60);
      track.append(mark);
    }
    row.append(track);
    return row;
  }

  function block(event, id) {
    const [title, , , duration] = event.title;
    const button = element('button', 'event');
    button.type = 'button';
    button.id = id;
    button.dataset.start = event.start;
    button.dataset.duration = duration;
    const shownLength = Math.min(duration, MINUTES_PER_DAY - event.start);
    button.style.left = percent(event.start);
    if (duration === 0) {
      button.classList.add('point');
      button.append(element('span', 'mark', '◆'));
    } else {
      button.style.width = percent(shownLength);
    }
    button.append(element('span', 'time', clock(event.start)), element('span', 'title', title || '(ohne Titel)'));
    if (event.start + duration > MINUTES_PER_DAY) {
      button.classList.add('continues');
      button.append(element('span', 'more', '→ weiter nach 24:00'));
    }
    button.title = clock(event.start) + ' ' + (title || '(ohne Titel)') + (duration > 0 ? ', ' + length(duration) : '');
    return button;
  }

  // The printed list of the shown day is built when a print begins, not
  // with every day shown: it doubles what a day costs and is rarely wanted.
  let printedDay = null;
  function buildPrintList() {
    const dayIndex = Number(document.getElementById('day').value);
    if (printedDay === dayIndex || data.days.length === 0) return;
    printedDay = dayIndex;
    const printList = [element('h2', '', 'Sendungen am ' + dayLabel(data.days[dayIndex]))];
    for (const service of data.services) {
      const items = element('ul');
      for (const event of eventsOf(service, String(dayIndex))) {
        const [title, , , duration] = event.title;
        items.append(element('li', '', clock(event.start) + '  ' + (title || '(ohne Titel)') + ' (' + length(duration) + ')'));
      }
      if (items.hasChildNodes()) printList.push(element('h3', '', service.name), items);
    }
    document.getElementById('print-list').replaceChildren(...printList);
  }
  window.addEventListener('beforeprint', buildPrintList);
  window.matchMedia('print').addEventListener('change', (query) => { if (query.matches) buildPrintList(); });

  function showDay(dayIndex, current) {
    const day = data.days[dayIndex];
    const clockChange = data.clockChanges[day];
    document.getElementById('clock-change').textContent = clockChange ? clockChange.text : '';
    shownEvents.clear();
    const rows = element('div', 'rows');
    rows.append(hourAxis(clockChange));
    let count = 0;
    for (const service of data.services) {
      const row = element('div', 'row');
      const name = element('div', 'name');
      name.append(element('strong', '', service.name), element('small', '', service.coverage));
      const track = element('div', 'track');
      for (const event of eventsOf(service, String(dayIndex))) {
        const id = 'e' + count++;
        shownEvents.set(id, Object.assign(event, { service: service.name, day }));
        track.append(block(event, id));
      }
      if (!track.hasChildNodes()) track.append(element('span', 'empty', 'keine Sendungen an diesem Tag'));
      if (current.day === day) {
        const line = element('div', 'now');
        line.style.left = percent(current.minute);
        line.title = 'jetzt, ' + clock(current.minute);
        track.append(line);
      }
      row.append(name, track);
      rows.append(row);
    }
    const grid = document.getElementById('grid');
    grid.replaceChildren(rows);
    // The day opens at now, or else an hour before its first event.
    let first = MINUTES_PER_DAY;
    for (const event of shownEvents.values()) first = Math.min(first, event.start);
    const from = (current.day === day ? current.minute : first) - 60;
    const trackWidth = rows.querySelector('.track').clientWidth;
    grid.scrollLeft = Math.max(0, from) / MINUTES_PER_DAY * trackWidth;
    printedDay = null;
    document.getElementById('details').replaceChildren(
      element('p', '', 'Eine Sendung anklicken oder mit der Tabulatortaste ansteuern, um ihre Angaben zu sehen.'));
  }

  showHeader();
  const current = now();
  const chooser = document.getElementById('day');
  data.days.forEach((day, index) => chooser.append(new Option(dayLabel(day), String(index))));
  const today = data.days.indexOf(current.day);
  chooser.value = String(today >= 0 ? today : 0);
  chooser.addEventListener('change', () => showDay(Number(chooser.value), current));
  const grid = document.getElementById('grid');
  const detailsOf = (event) => {
    const target = event.target.closest('.event');
    if (target) showDetails(target);
  };
  grid.addEventListener('focusin', detailsOf);
  grid.addEventListener('click', detailsOf);
  if (data.days.length > 0) showDay(Number(chooser.value), current);
  // How long after the navigation began the first day stood, for the benchmark.
  document.body.dataset.shownAfterMs = String(Math.round(performance.now()));
  const focus = hashValue('focus');
  if (focus && document.getElementById(focus)) document.getElementById(focus).focus();
})();
